/*
 * Drives the scrub bar of a live channel with direct calls and simulated touches, and checks where
 * its strip stands and which position is sought. Positions are seconds from the live edge, from
 * -600 at the oldest to 0 at live, while the strip's content offset runs from 0 to 120 over the
 * same span. updateScrubBar moves the strip from state held in PlayerContainer and
 * ChromecastPlayer, and a drag or skip writes the chosen offset back to the container. Time passes
 * through advance, so expected seeks and clock texts are worked out at the moment of the check.
 */
#include "pages/players/ChannelScrubBarView.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"

#include "core/ChannelDO.h"

#include "base/DateFormatter.h"
#include "base/FileSystem.h"
#include "shell/RootFixture.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cmath>
#include <fstream>

namespace radio {
namespace {

// The live player shown over the root with its scrub bar: a 600 s live
// buffer on a 120-point waveform (5 s a point), the stream started 100 s
// ago.
class ChannelScrubBarViewTest : public test::RootFixture {
protected:
    void SetUp() override {
        RootFixture::SetUp();
        container = PlayerContainer::shared();
        facade = PlayerInterface::shared();
        // The id matters beyond the setup: it ends the analytics event name that scrubEvents
        // counts.
        container->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}}));
        // This value is the length of the live buffer in seconds. Over a 120-point image it gives
        // the 5 s a point that the expected positions rest on.
        container->setChannelStartIndex(600);
        facade->setAssetPlayStartTime(now().addingTimeInterval(-100));
        player = FullscreenPlayerChannelViewController::initWithChannel(container->currentChannel());
        root().presentViewController(player, false);
        // Lets the presentation settle before views are added to the player's view.
        advance(1);
        art = ui::View::make<ui::ImageView>(gfx::Rect(0, 60, 375, 200));
        clock = ui::View::make<ui::Label>(gfx::Rect(0, 280, 375, 20));
        player->view()->addSubview(art);
        player->view()->addSubview(clock);
        player->setImageView(art);
        player->setTimeAtPlayhead(clock);
        // The bar under test stands in for the player's own.
        player->clearScrubBar();
        bar = makeBar();
    }
    // The casting mode sits in a shared player that outlives the test, so it is put back to local
    // before the fixture goes down.
    void TearDown() override {
        ChromecastPlayer::shared()->setPlaybackMode(0);
        RootFixture::TearDown();
    }
    // As the live player lays it out.
    std::shared_ptr<ChannelScrubBarView> makeBar() {
        // The width of the image becomes the scrub width: 120 points here.
        auto made = ChannelScrubBarView::viewWithImage(ui::View::make<ui::ImageView>(gfx::Rect(0, 0, 120, 40)));
        player->view()->addSubview(made);
        made->setFrame(gfx::Rect(0, 400, 375, 40));
        // The simulated drags find the bar by this label.
        made->setAccessibilityLabel("Scrub bar");
        made->setHidden(false);
        made->setScrubLocation(120);
        // With the flag still set, the update below would clear it and leave the strip unmoved.
        made->setScrubBarIsUpdating(false);
        made->updateScrubBar();
        return made;
    }
    // 120 is the live edge and 0 the oldest second, so 60 means 300 s behind.
    double x() const { return bar->contentOffset().x; }
    // Back at the given offset from the live edge, settled.
    void standAt(double offset) {
        // The wait comes first so that a fling or spring back from an earlier drag has ended and
        // cannot move the strip or seek again. The flag is cleared next because an update that
        // finds it set does not move the strip.
        advance(3);
        container->setFullscreenPlayerOffset(offset);
        bar->setScrubBarIsUpdating(false);
        bar->updateScrubBar();
    }
    // Mode 2 stands for playback on a receiver and 0 for local playback.
    static void casting(bool on) { ChromecastPlayer::shared()->setPlaybackMode(on ? 2 : 0); }
    std::int64_t sought() const { return container->playerController()->playerOffset(); }
    // The offset from the live edge of a release at x.
    static std::int64_t offsetAt(double x) {
        // The share is taken in single precision and cut towards zero, so that exact comparison
        // with the bar's result works. At x = 60 the share is 0.5 and the offset -300; at 120 it
        // is 0.
        return static_cast<std::int64_t>(-(1 - static_cast<float>(x) / 120.0f) * 600.0);
    }
    // Where a seek to the offset from the live edge lands: the span, the
    // time since the stream started, and the offset.
    std::int64_t seekFor(std::int64_t offset) const {
        // With 104 s since the stream started, an offset of -300 gives 600 + 104 - 300 = 404. The
        // result grows with time, so it must be compared before the clock moves on, or with a
        // tolerance.
        return static_cast<std::int64_t>(static_cast<float>(600 + facade->timeSinceAssetStart() + offset));
    }
    std::string clockAt(double secondsBehindLive) const {
        // The expected clock trails the scrub position by a further 60 s: at 150 s behind live it
        // shows the time 210 s ago.
        return base::DateFormatter("H:mm:ss").stringFromDate(now().addingTimeInterval(-60 - secondsBehindLive));
    }
    // Counts from the start of the test, so a loop has to compare it with a running total.
    std::size_t scrubEvents() const {
        const auto all = analytics();
        return std::count(all.begin(), all.end(), "Live-player/Scrubber-scrubbed/yox1");
    }

    std::shared_ptr<PlayerContainer> container;
    std::shared_ptr<PlayerInterface> facade;
    std::shared_ptr<FullscreenPlayerChannelViewController> player;
    // Its alpha tells whether the player is dimmed for scrubbing.
    std::shared_ptr<ui::ImageView> art;
    std::shared_ptr<ui::Label> clock;
    // The skip test replaces this bar with a second one, made after the offset has been changed.
    std::shared_ptr<ChannelScrubBarView> bar;
};

TEST_F(ChannelScrubBarViewTest, ANewBarStandsHiddenAtTheLiveEdgeAndIsTheExposedOne) {
    auto fresh = ChannelScrubBarView::viewWithImage(ui::View::make<ui::ImageView>(gfx::Rect(0, 0, 120, 40)));
    EXPECT_EQ(ChannelScrubBarView::exposeInstance(nullptr), fresh) << "the newest bar replaces the earlier";
    EXPECT_TRUE(fresh->isHidden());
    EXPECT_EQ(fresh->scrubBarWidth(), 120);
    EXPECT_EQ(fresh->secondsPerPixel(), 5);
    // The content is 495 points wide in a 375-point view, which leaves exactly 120 points of
    // travel. A content offset can therefore be read directly as a point on the waveform.
    EXPECT_EQ(fresh->contentSize().width, 375 + 120) << "half a screen either side";
    EXPECT_EQ(fresh->decelerationRate(), ui::ScrollView::kDecelerationRateFast);
    EXPECT_EQ(x(), 120) << "the shown bar at the live edge";
}

TEST_F(ChannelScrubBarViewTest, TheStripFollowsTheListeningPositionOrTheReceiver) {
    struct Case {
        double offset;
        std::optional<float> receiverProgress;
        double x;
        std::int64_t drawTarget;
    };
    // Without a receiver the target is the offset divided by 5 s a point, held between -120 and 0,
    // and x is 120 plus that target. So -300 gives -60 and x = 60, -1000 would give -200 but stops
    // at -120, and -2 is under half a point and counts as live. With a receiver its progress is a
    // percentage of the strip, 50 giving x = 60, and the listening offset has no say.
    for (const Case& c : {Case{-300, std::nullopt, 60, -60}, Case{-1000, std::nullopt, 0, -120},
                          Case{-2, std::nullopt, 120, 0}, Case{0, 50.0f, 60, 0}, Case{-300, 100.0f, 120, -60}}) {
        SCOPED_TRACE(c.offset);
        casting(c.receiverProgress.has_value());
        ChromecastPlayer::shared()->setLastLiveProgress(c.receiverProgress.value_or(0));
        container->setFullscreenPlayerOffset(c.offset);
        bar->updateScrubBar();
        EXPECT_EQ(x(), c.x);
        // The draw target is compared for local playback alone; the value in the receiver rows is
        // not read.
        if (!c.receiverProgress) {
            EXPECT_EQ(bar->scrubBarDrawTarget(), c.drawTarget);
        }
    }
}

TEST_F(ChannelScrubBarViewTest, WhilePausedAtTheLiveEdgeTheStripFallsBehindWithTheTime) {
    // An item on the local player gives it its pause clock.
    const std::string path = base::FileSystem::join(home(), "live.m3u8");
    std::ofstream(path) << "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:600\n#EXT-X-MEDIA-SEQUENCE:0\n"
                           "#EXTINF:600,\nseg0.mp3\n#EXT-X-ENDLIST\n";
    const auto& controller = container->playerController();
    // The earlier item is kept because the new one arrives some time after setURL, and the change
    // of item is the sign that it is in place.
    auto before = controller->currentPlayerItem();
    controller->setURL(*net::URL::fileURLWithPath(path), 0, false, {}, true, {});
    ASSERT_TRUE(runUntil([&] { return controller->currentPlayerItem() != before; }, 10));
    // At offset 0 the pause is the sole thing that can pull the strip away from 120.
    container->setFullscreenPlayerOffset(0);
    // Adds 30 s to the pause clock without waiting for them to pass.
    controller->deltaPause(30);
    ASSERT_EQ(container->timeAssetHasSpentPaused(), 30);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 114) << "30 s at 5 s a point: 6 points left of the live edge";
    EXPECT_EQ(bar->scrubBarDrawTarget(), -6);
    // The 30 s of pause are still counted here, so a return to 120 shows that they are left out
    // while casting.
    casting(true);
    ChromecastPlayer::shared()->setLastLiveProgress(100);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 120) << "a receiver's position knows no local pause";
}

TEST_F(ChannelScrubBarViewTest, TheStripStandsStillWhileItsOwnSeekOrTheReceiversIsFreshOrThePlayerIsClosed) {
    // This offset calls for x = 60, so a strip still at 120 after an update proves that the update
    // was held back.
    container->setFullscreenPlayerOffset(-300);
    bar->setScrubBarIsUpdating(true);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 120) << "the first update after the bar's own seek only clears the flag";
    EXPECT_FALSE(bar->scrubBarIsUpdating());

    ChromecastPlayer::shared()->setLocationUpdateSentRecently(true);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 120);
    ChromecastPlayer::shared()->setLocationUpdateSentRecently(false);

    // A span of 0 or one that is not a number is not measured by.
    for (double span : {0.0, std::nan("")}) {
        // Either span would spoil the division that turns seconds into points, so the strip has to
        // keep its place.
        container->setChannelStartIndex(span);
        bar->updateScrubBar();
        EXPECT_EQ(x(), 120) << span;
    }
    container->setChannelStartIndex(600);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 60);

    root().dismissViewControllerAnimated(false);
    advance(1);
    // Offset 0 would bring an updating strip back to 120, so staying at 60 shows that the update
    // did nothing.
    container->setFullscreenPlayerOffset(0);
    bar->updateScrubBar();
    EXPECT_EQ(x(), 60) << "the full-screen player is closed";
}

TEST_F(ChannelScrubBarViewTest, ADragReleasedSeeksInTheLiveBuffer) {
    struct Case {
        double fingerDx;
        std::int64_t offset;  // from the live edge
    };
    std::size_t drags = 0;
    // Dragging right goes back in time: 60 points at 5 s each is -300 and 120 points is -600. The
    // 300-point drag overshoots the oldest end and the -40 one the live edge, and both are held to
    // the buffer.
    for (const Case& c : {Case{60, -300}, Case{120, -600}, Case{300, -600}, Case{-40, 0}}) {
        SCOPED_TRACE(c.fingerDx);
        standAt(0);
        ASSERT_EQ(x(), 120);
        // This scroll lets go without a fling, so the strip stays at the release point, unlike
        // test::drag, which leaves it decelerating.
        ASSERT_TRUE(test::scroll("Scrub bar", c.fingerDx, 0));
        ++drags;
        EXPECT_EQ(bar->tickerOffset(), c.offset);
        EXPECT_EQ(container->fullscreenPlayerOffset(), c.offset);
        EXPECT_EQ(sought(), seekFor(c.offset)) << "on the player's timeline";
        EXPECT_EQ(scrubEvents(), drags);
        advance(2);  // a release beyond either end springs back
        EXPECT_EQ(container->fullscreenPlayerOffset(), c.offset) << "the spring back changes nothing";
        EXPECT_FALSE(bar->hasDraggedToLive());
    }
    // The first update after the seek leaves the strip where it was let go.
    standAt(-300);
    ASSERT_TRUE(test::scroll("Scrub bar", 60, 0));
    bar->updateScrubBar();
    EXPECT_EQ(x(), 0);
}

TEST_F(ChannelScrubBarViewTest, WhileDraggingThePlayerDimsAndShowsTheClockOfThePosition) {
    const gfx::Point middle = bar->convertRect(bar->bounds(), nullptr).center();
    auto touch = ui::TouchDriver::down(*window, middle);
    ui::TouchDriver::move(touch, {middle.x + 20, middle.y}, 0.05);
    // The finger stays down after this move, so the checks that follow see the bar in the middle
    // of a drag.
    ui::TouchDriver::move(touch, {middle.x + 20 + 30, middle.y}, 0.1);
    EXPECT_EQ(art->alpha(), 0.5) << "scrubbing started";
    const float behind = bar->scrubUpdateValue();
    EXPECT_GT(behind, 0);
    EXPECT_EQ(behind, (120 - x()) * 5);
    EXPECT_EQ(clock->text(), clockAt(behind));
    const double held = x();
    // An offset of -500 would place the strip at x = 20 if the update were let through.
    container->setFullscreenPlayerOffset(-500);
    bar->updateScrubBar();
    EXPECT_EQ(x(), held) << "no update under the finger";
    // Holding the finger still before lifting takes the speed out of the release, so no fling
    // carries the strip away from the position just checked.
    ui::TouchDriver::move(touch, {middle.x + 20 + 30, middle.y}, 0.4);
    ui::TouchDriver::up(touch, 0.4);
    EXPECT_EQ(container->fullscreenPlayerOffset(), offsetAt(x()));
    EXPECT_NEAR(container->fullscreenPlayerOffset(), -behind, 1) << "whole seconds of a single-precision share";
    advance(1.6);
    EXPECT_EQ(art->alpha(), 1) << "back a second after the drag";
}

TEST_F(ChannelScrubBarViewTest, AFlingSeeksWhereTheFingerLiftsAndAgainWhereTheStripComesToRest) {
    ASSERT_TRUE(test::drag("Scrub bar", 30, 0));
    const double lifted = container->fullscreenPlayerOffset();
    // 30 points at 5 s each, taken at the lift while the strip is still moving.
    EXPECT_EQ(lifted, -150);
    advance(3);
    ASSERT_FALSE(bar->isDecelerating());
    const auto rest = offsetAt(x());
    EXPECT_LT(rest, lifted) << "the strip flew on";
    EXPECT_EQ(container->fullscreenPlayerOffset(), rest);
    // The seek was made when the strip stopped, but seekFor counts the stream time up to now,
    // which may be as much as 3 s later.
    EXPECT_NEAR(sought(), seekFor(rest), 3) << "sought at rest, within the 3 s waited";
    EXPECT_EQ(scrubEvents(), 1u) << "one event, at the lift";

    // Casting, only the rest seeks.
    standAt(0);
    casting(true);
    ASSERT_TRUE(test::drag("Scrub bar", 30, 0));
    // Still 0 after the lift, where local playback had already moved to -150.
    EXPECT_EQ(container->fullscreenPlayerOffset(), 0);
    advance(3);
    EXPECT_LT(container->fullscreenPlayerOffset(), -150);
    EXPECT_EQ(scrubEvents(), 1u);
}

TEST_F(ChannelScrubBarViewTest, AReleaseExactlyAtTheLiveEdgeDoesNotSwallowTheNextDragsSeek) {
    standAt(-300);
    ASSERT_EQ(x(), 60);
    // From x = 60, 60 points to the left end exactly on 120, with no overshoot to spring back
    // from.
    ASSERT_TRUE(test::scroll("Scrub bar", -60, 0));
    EXPECT_EQ(x(), 120);
    EXPECT_EQ(container->fullscreenPlayerOffset(), 0);
    EXPECT_TRUE(bar->hasDraggedToLive()) << "nothing decelerated to clear it";
    // While casting, the seek at rest is the one that moves the offset. Were the flag left over
    // from the last release to suppress it, the offset would still be 0 below.
    casting(true);
    ASSERT_TRUE(test::drag("Scrub bar", 30, 0));
    advance(3);
    EXPECT_LT(container->fullscreenPlayerOffset(), -150) << "the fling's rest seeks";
}

TEST_F(ChannelScrubBarViewTest, SkipsMoveTheChosenPositionWithinTheBuffer) {
    container->setFullscreenPlayerOffset(-20);
    // The bar is made anew after the offset is set, so that it starts its skips from -20.
    bar = makeBar();
    bar->skipForward();
    // One skip forward is 15 s: -20 becomes -5, which is 595 s into the 600 s buffer. The next
    // would reach 10 and is held at 0.
    EXPECT_EQ(container->fullscreenPlayerOffset(), -5);
    EXPECT_EQ(bar->playheadTarget(), 595);
    bar->skipForward();
    EXPECT_EQ(container->fullscreenPlayerOffset(), 0) << "never past the live edge";
    // Fifty skips are enough to pass the oldest end for any step above 12 s, so the result rests
    // on the limit.
    for (int i = 0; i < 50; ++i) bar->skipBack();
    EXPECT_EQ(container->fullscreenPlayerOffset(), -600) << "never before the buffer";
    EXPECT_EQ(bar->tickerOffset(), -600);
}

}  // namespace
}  // namespace radio
