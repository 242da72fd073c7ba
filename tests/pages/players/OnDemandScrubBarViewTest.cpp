/*
 * Checks the scrub bar's mapping between playing position and scroll offset in both directions.
 * With 3600 seconds on 720 points, one point is five seconds. An update takes the position from
 * the player and moves the strip, while a released drag turns the offset into a seek and informs
 * the player, which sets its clock, subtitle and analytics. A flag on the bar and another on the
 * cast player hold updates back after a seek, so the number and order of update calls matter
 * throughout.
 */
#include "pages/players/OnDemandScrubBarView.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"

#include "core/MediaElementDO.h"
#include "core/YoxDateFormatter.h"

#include "base/FileSystem.h"
#include "shell/RootFixture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "uikit/YoxLabel.h"

#include <cmath>
#include <fstream>

namespace radio {
namespace {

// The on-demand player shown over the root with its scrub bar: an hour's
// programme loaded from a local playlist, on a 720-point waveform.
class OnDemandScrubBarViewTest : public test::RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        container = PlayerContainer::shared();
        facade = PlayerInterface::shared();
        // The chapters start at 0 and 1200 seconds, so a seek to half the hour falls inside the
        // second one.
        element = MediaElementDO::createFromDictionary(base::Dictionary{
            {"id", "p1"},
            {"duration", "PT1H"},
            {"shortIndexPoints", base::Array{base::Dictionary{{"title", "Del en"}, {"startPoint", "PT0S"}},
                                             base::Dictionary{{"title", "Del to"}, {"startPoint", "PT20M"}}}}});
        player = FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false);
        root().presentViewController(player, false);
        advance(1);
        // The clock and subtitle are made here and handed over after the player has been
        // presented, so that the tests hold the very labels the player writes to.
        clock = ui::View::make<ui::Label>(gfx::Rect(0, 280, 375, 20));
        subtitle = ui::View::make<YoxLabelRegular>(gfx::Rect(0, 300, 375, 20));
        player->view()->addSubview(clock);
        player->view()->addSubview(subtitle);
        player->setTimeAtPlayhead(clock);
        player->setSubtitle(subtitle);
    }
    // The programme on the local player, paused at its start.
    void load() {
        // The playlist declares a single segment of 3600 seconds and is closed by its end tag,
        // which makes it a finite item with a known duration. Only the playlist is written; the
        // length comes from its text, not from audio data.
        const std::string path = base::FileSystem::join(home(), "programme.m3u8");
        std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:3600\n#EXT-X-MEDIA-SEQUENCE:0\n"
                               "#EXTINF:3600,\nseg0.mp3\n#EXT-X-ENDLIST\n";
        const auto& controller = container->playerController();
        // The item in place before the call is remembered, because the new one is recognised by
        // being a different object once loading has got far enough.
        auto before = controller->currentPlayerItem();
        controller->setURL(*net::URL::fileURLWithPath(path), 0, false, {}, true, {});
        ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }, 10));
        // The same id as the element's; it is also the last part of the analytics event that the
        // drag tests count.
        container->setCurrentProgramId(std::string("p1"));
        ASSERT_EQ(facade->currentItemDuration(), 3600);
    }
    // Builds a bar from the current state of the player, so load() and seekTo() have to come first
    // when the starting offset matters. The updating flag is cleared at the end so that the first
    // updateScrubBar() moves the strip instead of just resetting the flag.
    std::shared_ptr<OnDemandScrubBarView> makeBar() {
        auto made = OnDemandScrubBarView::viewWithImage(ui::View::make<ui::ImageView>(gfx::Rect(0, 0, 720, 40)));
        player->view()->addSubview(made);
        made->setFrame(gfx::Rect(0, 400, 375, 40));
        made->setAccessibilityLabel("Scrub bar");
        made->setScrubLocation(0);
        made->setScrubBarIsUpdating(false);
        return made;
    }
    double x() const { return bar->contentOffset().x; }
    void seekTo(float seconds) {
        container->playerController()->seekToLocation(seconds);
        advance(0.1);
        container->playerController()->updateRangeStart();  // as the player's clock does
    }
    // Where the last seek went, at once.
    std::int64_t sought() const { return container->playerController()->currentPlayerLocation(); }
    // Counts since the start of the test, as nothing here empties the event log; callers compare
    // with a running total.
    std::size_t scrubEvents() const {
        const auto all = analytics();
        return std::count(all.begin(), all.end(), "Odm-player/Scrubber-scrubbed/p1");
    }

    std::shared_ptr<PlayerContainer> container;
    std::shared_ptr<PlayerInterface> facade;
    std::shared_ptr<MediaElementDO> element;
    std::shared_ptr<FullscreenPlayerOnDemandViewController> player;
    std::shared_ptr<ui::Label> clock;
    std::shared_ptr<YoxLabelRegular> subtitle;
    std::shared_ptr<OnDemandScrubBarView> bar;
};

TEST_F(OnDemandScrubBarViewTest, TheStripStandsAtThePlayingPositionsShareOfTheItem) {
    // No duration known: the strip stays at the start.
    bar = makeBar();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(x(), 0);
    // The content is one view width longer than the waveform. The greatest offset is therefore
    // 1095 - 375 = 720, which lets the very end of the programme be reached.
    EXPECT_EQ(bar->contentSize().width, 375 + 720);

    load();
    seekTo(900);
    bar = makeBar();
    // 900 of 3600 seconds is a quarter, and a quarter of 720 points is 180. The later position of
    // 2700 seconds gives three quarters, 540.
    EXPECT_EQ(x(), 180) << "made at the playing position";
    seekTo(2700);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 540);

    // The player moves back to 900 seconds while the strip still stands at 540. The first update
    // uses up the bar's flag, the second is stopped by the cast flag, and the third finds neither
    // set and moves to 180.
    seekTo(900);
    bar->setScrubBarIsUpdating(true);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 540) << "the first update after the bar's own seek only clears the flag";
    ChromecastPlayer::shared()->setLocationUpdateSentRecently(true);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 540) << "a seek just sent to a receiver";
    ChromecastPlayer::shared()->setLocationUpdateSentRecently(false);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 180);
}

TEST_F(OnDemandScrubBarViewTest, ADragReleasedSeeksToItsShareAndTellsThePlayer) {
    load();
    bar = makeBar();
    struct Case {
        double fingerDx;
        double seek;
        long long clock;
        std::string subtitle;
    };
    std::size_t drags = 0;
    // A finger moving left advances the strip: 360 points are half of 720, hence 1800 seconds.
    // Moving 900 points overshoots the end and is limited to 3600; moving 200 to the right from
    // the start is limited to 0.
    for (const Case& c : {Case{-360, 1800, 1800, "Del to"}, Case{-900, 3600, 3600, "Del to"},
                          Case{200, 0, 0, ""}}) {
        SCOPED_TRACE(c.fingerDx);
        // Time for the previous drag to settle before the bar is put back to the start. Two
        // updates are needed from the second round on, because the drag leaves the updating flag
        // set and the first call merely clears it.
        advance(3);
        seekTo(0);
        bar->updateScrubBar();
        bar->updateScrubBar();
        ASSERT_EQ(x(), 0);
        ASSERT_TRUE(test::scroll("Scrub bar", c.fingerDx, 0));
        ++drags;
        // Read before time moves on, so it is the target of the seek made by the release itself.
        EXPECT_EQ(sought(), c.seek) << "a release beyond the end counts as the end";
        EXPECT_EQ(clock->text(), YoxDateFormatter::formatTimeStringFromSeconds(c.clock)) << "the player heard the share";
        EXPECT_EQ(subtitle->text(), c.subtitle);
        EXPECT_TRUE(player->hasDragged());
        EXPECT_EQ(scrubEvents(), drags);
        EXPECT_TRUE(bar->scrubBarIsUpdating());
    }
}

TEST_F(OnDemandScrubBarViewTest, AFlingSeeksWhenTheFingerLiftsAndAgainWhereItComesToRest) {
    load();
    bar = makeBar();
    // Unlike the scroll gesture of the previous test, this one leaves the strip moving when the
    // finger lifts, as the check for deceleration confirms.
    ASSERT_TRUE(test::drag("Scrub bar", -100, 0));
    EXPECT_FALSE(bar->hasDragged()) << "cleared once the lift has sought";
    const double lifted = sought();
    // The expectation uses single precision and drops the fraction, so that it ends on the same
    // whole second as the seek. An offset of 100 points would be about 500 seconds.
    EXPECT_EQ(lifted, std::trunc(3600.0f * static_cast<float>(x() / 720)));
    ASSERT_TRUE(bar->isDecelerating());
    advance(3);
    ASSERT_FALSE(bar->isDecelerating());
    // The strip has run on in the same direction, so the second seek must lie beyond the first and
    // match the offset at rest.
    EXPECT_GT(sought(), lifted);
    EXPECT_EQ(sought(), std::trunc(3600.0f * static_cast<float>(x() / 720)));
    EXPECT_TRUE(bar->hasDragged()) << "until the next update";
    // Both seeks belong to one gesture and are reported as a single event.
    EXPECT_EQ(scrubEvents(), 1u);
    // Two calls again: the first meets the flag left by the seek at rest, and after the second the
    // drag mark is gone as well.
    bar->updateScrubBar();
    bar->updateScrubBar();
    EXPECT_FALSE(bar->hasDragged());
}

}  // namespace
}  // namespace radio
