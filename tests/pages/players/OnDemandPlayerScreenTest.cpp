/*
 * Runs the on-demand player against the test content service, from the start of playback to what
 * the listener sees and touches. The container starts a programme or episode, the service answers,
 * the player item loads and the full-screen player opens, and the tests wait for these stages in
 * that order. Gestures are aimed at views by name, and their effect is read back from the audio
 * player, the facade's progress or the log. The casting test replaces the automatically opened
 * player with one created after a simulated receiver is connected.
 */
#include "pages/players/FullPlayerIndexPointsViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/PodcastPlaybackObject.h"

#include "core/MediaElementDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/ShortIndexPointDO.h"
#include "core/YoxDateFormatter.h"

#include "cast/CastButton.h"
#include "cast/MediaMetadata.h"
#include "playback/PlaybackFixture.h"
#include "support/Screen.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "uikit/YoxLabel.h"


namespace radio {
namespace {

// A person on the content service plays a programme with chapters and a
// podcast episode and uses the full-screen player that opens for each.
class OnDemandPlayerScreenTest : public test::PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        container->updatePlayProgress();
        container->setStartPlaying(true);
    }
    // Gives null when nothing is presented or when the presented controller is of another kind, so
    // it also serves as the test for whether the player is open.
    std::shared_ptr<FullscreenPlayerOnDemandViewController> shown() const {
        return std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(
            RootViewController::shared()->presentedViewController());
    }
    // Dereferences the shown player without a check, so call it only while the player is open.
    std::string elapsed() const { return shown()->timeAtPlayhead()->text(); }
};

TEST_F(OnDemandPlayerScreenTest, AListenerFollowsTheClockJumpsToAChapterDragsTheBarAndClosesByPullingDown) {
    container->playProgramById(kProgramme, 0, false);
    // The element is read from the facade only after the service has answered, and its media
    // address is needed to recognise the item to wait for. The short advance afterwards lets
    // playback begin.
    ASSERT_TRUE(waitForAnswer(kProgramme));
    const auto element = facade->currentMediaElementDO();
    ASSERT_TRUE(element && element->mediaUrl());
    const auto points = element->shortIndexPoints();
    // The test uses the chapter at index 2 further down, so fewer than three would make that
    // access invalid.
    ASSERT_GE(points.size(), 3u) << "the catalogue's programme has chapters";
    ASSERT_TRUE(waitForItem(*element->mediaUrl()));
    advance(1.1);
    ASSERT_TRUE(localPlays());
    ASSERT_TRUE(shown());
    auto player = shown();
    // The scrub bar may arrive later than the player itself, so it is waited for rather than
    // expected at once.
    ASSERT_TRUE(runUntil([&] { return player->scrubScrollView() != nullptr; }, 10));

    // The clock moves while it plays.
    advance(3);
    const std::string first = elapsed();
    // The clock text shows whole seconds; two of them guarantee that it has had time to change.
    advance(2);
    EXPECT_NE(elapsed(), first);
    EXPECT_EQ(player->titleLabel()->text(), element->title().value_or(""));

    // The list page: the third chapter, tapped, moves the clock there.
    ASSERT_TRUE(test::tap("playList"));
    advance(1);
    // The pages are stacked vertically, so an offset of exactly one frame height means the list
    // page fills the view.
    EXPECT_EQ(player->pagingScrollView()->contentOffset().y, player->pagingScrollView()->frame().height());
    const std::string third = points[2]->title().value_or("");
    ASSERT_TRUE(test::tap(third));
    // Start points are ISO 8601 durations: PT20M, for example, becomes 1200 seconds. The cast
    // drops any fraction, to compare with the whole seconds of the clock.
    const auto chapterStart = static_cast<long long>(ISO8601DurationHelper::parseISO8601Duration(points[2]->startPoint()));
    advance(0.1);
    EXPECT_NEAR(controller()->AVPlayer()->currentTime().seconds(), chapterStart, 1);
    controller()->updateRangeStart();  // as the player's clock does
    advance(0.45);
    // Playback goes on during the checks, so the expected text is built from the progress at this
    // moment and not from the chapter start. The two bounds then tie that progress to the chapter,
    // allowing less than two seconds of drift.
    const auto at = static_cast<long long>(facade->progressFromZeroInSeconds());
    EXPECT_EQ(elapsed(), YoxDateFormatter::formatTimeStringFromSeconds(at));
    EXPECT_GE(at, chapterStart);
    EXPECT_LT(at, chapterStart + 2);

    // Back to the player page; a drag of the bar seeks.
    ASSERT_TRUE(test::tap("playList"));
    advance(1);
    ASSERT_TRUE(test::scroll("scrubBar", -100, 0));
    advance(0.1);
    // Dragging the strip left moves forward at five seconds a point. The position before the drag
    // is the base, and asking for more than 400 of the nominal 500 seconds leaves room for
    // imprecise gestures.
    EXPECT_GT(controller()->AVPlayer()->currentTime().seconds(), at + 400) << "100 points are 500 s";

    // Pulled down, the player closes.
    ASSERT_TRUE(test::drag("image", 0, 250));
    advance(1);
    EXPECT_FALSE(RootViewController::shared()->presentedViewController());
}

TEST_F(OnDemandPlayerScreenTest, WhileCastingThePlayerShowsTheReceiverAndAChapterMovesTheReceiver) {
    container->playProgramById(kProgramme, 0, false);
    ASSERT_TRUE(waitForAnswer(kProgramme));
    const auto element = facade->currentMediaElementDO();
    ASSERT_TRUE(element && waitForItem(*element->mediaUrl()));
    advance(1.1);
    // Starting the programme has opened a player already. It is removed without animation and
    // given time to go, so that the one created below can be presented while casting is active.
    RootViewController::shared()->dismissViewControllerAnimated(false);
    advance(1);

    // The cast context is configured before a device is added and connected. The facade is asked
    // afterwards, because the checks on the player mean nothing unless it reports a connection.
    cast::CastContext::setSharedInstanceWithOptions({"5E7A1C02", true});
    cast::CastSimulation::addDevice("Stue");
    ASSERT_TRUE(cast::CastSimulation::connect("Stue"));
    advance(2);
    cast->setRemotePlayback(true);
    cast->setPlaybackMode(2);
    ASSERT_TRUE(facade->isConnectedToCastDevice());
    // These texts are invented here, so finding them on the labels proves that the receiver's
    // metadata is shown in place of the programme's own title and subtitle.
    auto metadata = std::make_shared<cast::MediaMetadata>();
    metadata->setString(cast::MediaMetadata::kTitleKey, "Fra mottakeren");
    metadata->setString(cast::MediaMetadata::kSubtitleKey, "Del fra mottakeren");
    cast->setLastMediaMetaData(metadata);

    auto player = FullscreenPlayerOnDemandViewController::initWithMediaElement(element, false);
    RootViewController::shared()->presentViewController(player, false);
    advance(0.5);
    // Both a bar that does not exist yet and one that exists but is hidden are accepted at this
    // early point. Two seconds later it must exist and be visible.
    EXPECT_TRUE(!player->scrubScrollView() || player->scrubScrollView()->isHidden())
        << "the bar waits while the receiver seeks";
    advance(2);
    ASSERT_TRUE(player->scrubScrollView());
    EXPECT_FALSE(player->scrubScrollView()->isHidden());
    advance(0.5);
    EXPECT_EQ(player->castingTo()->text(), "Spiller på Stue");
    EXPECT_EQ(player->titleLabel()->text(), "Fra mottakeren");
    EXPECT_EQ(player->subtitle()->text(), "Del fra mottakeren");
    EXPECT_TRUE(player->datetime()->isHidden());
    EXPECT_FALSE(player->airplayButton()) << "no route button while casting";
    // The cast button: from the left edge it is given, a finger's square
    // level with the close button.
    std::shared_ptr<ui::View> castButton;
    // The button is recognised by its type among the direct subviews of the player's view; one
    // nested deeper would not be found.
    for (const auto& v : player->view()->subviews())
        if (std::dynamic_pointer_cast<cast::CastButton>(v)) castButton = v;
    ASSERT_TRUE(castButton);
    // In a view 375 points wide the button starts at 325 and, being 44 wide, ends at 369, six
    // points from the right edge.
    EXPECT_EQ(castButton->frame().minX(), player->view()->frame().width() - 50);
    EXPECT_EQ(castButton->frame().size, (gfx::Size{44, 44}));
    EXPECT_EQ(castButton->center().y, player->closeButton()->center().y);

    // A chapter from the list starts the receiver there.
    player->updateDetailsView();
    const auto& table = player->indexPointsVC()->tableView();
    // The selection callback is invoked directly, so the list page need not be scrolled into view.
    // Row 2 matches index 2 of the chapters, which is where the expected start is taken from.
    table->did_select_row(*table, ui::IndexPath::forRow(2, 0));
    const auto start = static_cast<int>(
        ISO8601DurationHelper::parseISO8601Duration(element->shortIndexPoints()[2]->startPoint()));
    // The log shows the position sent on for casting, in whole seconds. Exactly one line is
    // required, so a chapter choice that was handled twice would fail.
    EXPECT_EQ(logLines("position from castingOffset : " + std::to_string(start)), 1u);
}

TEST_F(OnDemandPlayerScreenTest, APodcastEpisodeOpensThePlayerWithoutAListPage) {
    auto episode = std::make_shared<PodcastPlaybackObject>(
        "lydlabben_18", service->url("/podcast/audio/lydlabben/lydlabben_18.mp3"), "Støy (2)",
        service->url("/images/podcasts/lydlabben/300.png"));
    container->playPodcast(episode);
    ASSERT_TRUE(waitForItem(episode->mediaLink()));
    ASSERT_TRUE(runUntil([&] { return shown() != nullptr; }, 10));
    auto player = shown();
    // Compares pointers: the player must hold the very episode object that was passed to the
    // container, not an equal copy.
    EXPECT_EQ(player->podcast(), episode);
    EXPECT_TRUE(player->openPlayListButton()->isHidden());
    EXPECT_EQ(player->titleLabel()->text(), "Støy (2)");
    // Its cover comes from the service.
    advance(1);
    // The image arrives asynchronously, so the test keeps running the loop until it is set or the
    // limit is reached.
    EXPECT_TRUE(runUntil([&] { return player->imageView()->image() != nullptr; }, 10));
}

}  // namespace
}  // namespace radio
