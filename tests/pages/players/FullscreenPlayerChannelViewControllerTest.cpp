/*
 * Drives the live player from its opening to its dismissal: it is presented on the root, carried
 * through time with advance, then paged, touched, dragged and closed. The position, the channel's
 * span, the stream's start and the cast state live in shared objects, which SetUp fills before
 * open builds the player from them. Programme texts come in through playQueueUpdated and live
 * elements through PlayQueueManager, while the results are read from the views, the container's
 * offset, the recorded events and the console. A derived fixture repeats the set-up on other
 * screen sizes.
 */
#include "pages/players/BufferInfoViewController.h"
#include "pages/players/ChannelScrubBarView.h"
#include "pages/players/FullPlayerLiveElementsViewController.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"

#include "core/ChannelDO.h"
#include "core/LiveElementDO.h"
#include "core/PlayQueueDO.h"
#include "core/RuntimeSettings.h"
#include "services/ErrorPayload.h"
#include "services/PlayQueueManager.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxLabel.h"

#include "base/DateFormatter.h"
#include "cast/MediaMetadata.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"
#include "shell/RootFixture.h"
#include "support/Screen.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TouchDriver.h"
#include "ui/ViewTree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace radio {
namespace {

// The live player of yox1 presented over the root on a 375 x 667 phone: a
// 600 s live buffer, the stream started 100 s ago, nothing sounding.
class FullscreenPlayerChannelViewControllerTest : public test::RootFixture {
protected:
    // The order matters: the bar's width is worked out from the span when the player is set up, so
    // the span of 600 has to be in the container before open is called.
    void SetUp() override {
        RootFixture::SetUp();
        container = PlayerContainer::shared();
        facade = PlayerInterface::shared();
        container->updatePlayProgress();
        container->setCurrentChannel(yox1(true));
        container->setChannelStartIndex(600);
        facade->setAssetPlayStartTime(now().addingTimeInterval(-100));
        player = open(container->currentChannel());
    }
    // The cast player outlives the test, so its mode and its seek mark are cleared here, also for
    // a test that stopped at a failed ASSERT.
    void TearDown() override {
        ChromecastPlayer::shared()->setPlaybackMode(0);
        ChromecastPlayer::shared()->setLocationUpdateSentRecently(false);
        player.reset();
        RootFixture::TearDown();
    }
    // The guide flag decides what the details page holds: the list of elements, or a text saying
    // that the channel has no programme guide.
    static std::shared_ptr<ChannelDO> yox1(bool guide) {
        return ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox1"}, {"title", "Yox 1"}, {"hasEpg", guide}});
    }
    std::shared_ptr<FullscreenPlayerChannelViewController> open(std::shared_ptr<ChannelDO> channel) {
        auto made = FullscreenPlayerChannelViewController::initWithChannel(std::move(channel));
        root().presentViewController(made, false);
        // The entrance ends with the subtitle at 1.5 s, so after 1.6 s a test meets a settled
        // screen.
        advance(1.6);
        return made;
    }
    std::string clockAt(double secondsBehindLive, double edge = 60) const {
        // The live edge lies 60 s behind the device's clock. At 12:00:00 a position 120 s behind
        // live therefore reads 11:57:00.
        return base::DateFormatter("H:mm:ss").stringFromDate(now().addingTimeInterval(-edge - secondsBehindLive));
    }
    std::size_t eventCount(const std::string& event) const {
        // Counts exact matches over all events recorded so far in the test, so the expected
        // numbers add up from step to step.
        const auto all = analytics();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), event));
    }
    static base::Notification playQueueNotification(base::Dictionary item) {
        base::Notification n;
        // The item travels under "data", the same key that carries an error payload when a fetch
        // has failed.
        n.userInfo = base::Dictionary{{"data", base::Value(PlayQueueDO::createFromDictionary(base::Value(std::move(item))))}};
        return n;
    }
    static base::Value element(base::Dictionary fields) { return base::Value(std::move(fields)); }
    // The clock text shows the position t seconds behind live; a text kept
    // from the tick before may lie a second off.
    bool showsAbout(double t) const {
        const std::string text = player->timeAtPlayhead()->text();
        return text == clockAt(t) || text == clockAt(t - 1) || text == clockAt(t + 1);
    }

    std::shared_ptr<PlayerContainer> container;
    std::shared_ptr<PlayerInterface> facade;
    std::shared_ptr<FullscreenPlayerChannelViewController> player;
};

TEST_F(FullscreenPlayerChannelViewControllerTest, OpensWithItsControlsAndEntranceAndReadsTheChannel) {
    EXPECT_EQ(player->titleLabel()->text(), "Yox 1") << "the channel title until something is on air";
    EXPECT_EQ(player->liveBufferButton()->accessibilityLabel(), "10 minutter laiv buffer");
    EXPECT_TRUE(player->shareButton()->isHidden());
    EXPECT_TRUE(player->debug()->isHidden());
    EXPECT_TRUE(player->animateInDone());
    EXPECT_EQ(player->closeButton()->alpha(), 1);
    EXPECT_EQ(player->logo()->alpha(), 1);
    EXPECT_TRUE(player->logo()->image());
    EXPECT_FALSE(player->subtitle()->isHidden()) << "shown at 1.5 s";
    // 667 points tall: the title and time span 80 lower, the clock 150, the
    // subtitle 115 (than the interface file's tops).
    EXPECT_EQ(player->titleLabel()->frame().minY(), 162 + 80);
    EXPECT_EQ(player->datetime()->frame().minY(), 198 + 80);
    EXPECT_EQ(player->subtitle()->frame().minY(), 220 + 115);
    EXPECT_EQ(player->timeAtPlayhead()->frame().minY(), 254 + 150);
    // The picture in its proportions across the screen, its reflection
    // right under it with the fade over it.
    EXPECT_EQ(player->imageView()->frame(), gfx::Rect(0, 0, 375, 211));
    EXPECT_EQ(player->reflectedImageView()->frame(), gfx::Rect(0, 211, 375, 211));
    EXPECT_EQ(player->gradientView()->frame(), player->reflectedImageView()->frame());
    // The help text shows until the list page has been opened once.
    EXPECT_FALSE(player->helptext()->isHidden());
    EXPECT_EQ(player->helptext()->text(), "Se hva som er spilt");
    // 375 wide: the skip buttons 50 points either side of the centre.
    EXPECT_EQ(player->forward15Seconds()->center().x, 187.5 + 50);
    EXPECT_EQ(player->back15Seconds()->center().x, 187.5 - 50);
    EXPECT_EQ(player->forward15Seconds()->alpha(), 1);
    EXPECT_TRUE(player->airplayButton()) << "made when not casting";
    EXPECT_EQ(player->playPauseButton()->accessibilityLabel(), "Spill");
    // The scrub bar: 5 s a point of the 600 s span, at 0.7 of the height.
    ASSERT_TRUE(player->scrubScrollView());
    EXPECT_EQ(player->barWidth(), 120);
    EXPECT_EQ(container->channelBarWidth(), 600);
    // 0.7 * 667 is 466.9, which has no exact binary form, hence the tolerance.
    EXPECT_NEAR(player->scrubScrollView()->center().y, 0.7 * 667, 1e-3);
    EXPECT_FALSE(player->scrubScrollView()->isHidden());
}

TEST_F(FullscreenPlayerChannelViewControllerTest, AnUnsetSpanTakesTheEditionsBufferAndEachPlayerKeepsItsOwnWidth) {
    const float d = RuntimeSettings::defaultLiveBufferDuration();
    // -1 means that no span is set. Building a player replaces it in the shared container with the
    // default buffer, and yet the open player keeps its 120, since the width is its own and is
    // worked out only when it is set up.
    container->setChannelStartIndex(-1);
    auto second = FullscreenPlayerChannelViewController::initWithChannel(yox1(true));
    EXPECT_EQ(container->channelStartIndex(), d);
    EXPECT_EQ(second->barWidth(), d / 5);
    EXPECT_EQ(container->channelBarWidth(), static_cast<std::int64_t>(d)) << "the span after the unset rule";
    // A player going away leaves the open one's width alone.
    second.reset();
    EXPECT_EQ(player->barWidth(), 120);
    player->updateDisplayElements();
    EXPECT_EQ(player->barWidth(), d / 5) << "the width follows the span at every set-up";
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheClockShowsThePositionBehindLiveOnVirtualTime) {
    container->setFullscreenPlayerOffset(-120);
    // Time spent paused is added to the distance behind live, so it is cleared first to leave the
    // 120 s alone.
    container->playerController()->resetPause();
    player->updateTicker();
    EXPECT_EQ(player->timeAtPlayhead()->text(), clockAt(120));
    EXPECT_EQ(player->tickerOffsetForDisplay(), -120);
    // The spoken time has spaces for colons and counts back 120 s plus the 60 s of the live edge,
    // 180 in all.
    EXPECT_EQ(player->timeAtPlayhead()->accessibilityLabel().value_or(""),
              "Du hører sendingen fra klokken " +
                  base::DateFormatter("H mm ss").stringFromDate(now().addingTimeInterval(-180)));

    // Paused for 30 s: the time spent paused counts behind live, so the
    // clock stands still.
    container->playerController()->pause();
    // The distance grows from 120 to 150 s while the time moves on by the same 30 s: 12:00:00 less
    // 180 s and 12:00:30 less 210 s are both 11:57:00.
    advance(30);
    player->updateTicker();
    EXPECT_TRUE(showsAbout(150)) << player->timeAtPlayhead()->text();
    // A paused player keeps a text within 1.5 s of the one shown.
    player->timeAtPlayhead()->setText("kept");
    player->updateTicker();
    EXPECT_EQ(player->timeAtPlayhead()->text(), "kept");
    // A position further away is written at once.
    container->playerController()->resetPause();
    // Some 50 s away from the position last shown, far more than the 1.5 s that a paused player
    // lets pass.
    container->setFullscreenPlayerOffset(-200);
    player->updateTicker();
    EXPECT_TRUE(showsAbout(200)) << player->timeAtPlayhead()->text();
}

TEST_F(FullscreenPlayerChannelViewControllerTest, WhileCastingTheReceiversProgressGivesThePosition) {
    ChromecastPlayer::shared()->setPlaybackMode(2);
    ChromecastPlayer::shared()->setLastLiveProgress(90);
    player->updateTicker();
    const double duration = facade->currentItemDuration();
    // Progress is a percentage of the receiver's window, and the offset is the part that remains:
    // at 90 it is a tenth, so a window of 600 s gives 60.
    EXPECT_EQ(player->tickerOffsetForDisplay(), static_cast<std::int64_t>(duration * 10 / 100));
    EXPECT_EQ(player->castingTo()->text(), "") << "no device name, no casting text";

    // For 2 s after a seek was sent, nothing moves.
    ChromecastPlayer::shared()->setLocationUpdateSentRecently(true);
    // A progress of 50 would move the offset to half the window. That it stays at a tenth shows
    // that the tick was skipped.
    ChromecastPlayer::shared()->setLastLiveProgress(50);
    player->updateTicker();
    EXPECT_EQ(player->tickerOffsetForDisplay(), static_cast<std::int64_t>(duration * 10 / 100));
    ChromecastPlayer::shared()->setLocationUpdateSentRecently(false);

    // Casting began after this player was built, so its route button already exists and can only
    // be hidden, which takes a new set-up.
    player->updateDisplayElements();
    EXPECT_TRUE(player->liveBufferButton()->isHidden());
    EXPECT_TRUE(player->airplayButton()->isHidden());
}

TEST_F(FullscreenPlayerChannelViewControllerTest, LeavingAndReachingTheLiveEdgeAreRecordedOnce) {
    container->setFullscreenPlayerOffset(-300);
    // The ticker notices the crossing, so each change of position is given a second. The event
    // belongs to the change and not to the tick, or several would pile up in that time.
    advance(1.0);
    container->setFullscreenPlayerOffset(0);
    container->playerController()->resetPause();
    advance(1.0);
    EXPECT_EQ(eventCount("Live-player/Direct/leave"), 1u);
    EXPECT_EQ(eventCount("Live-player/Direct/enter"), 1u);

    // A player opened behind the live edge records its leaving once.
    container->setFullscreenPlayerOffset(-300);
    root().dismissViewControllerAnimated(false);
    advance(1);
    // One leave is already on record, so the new player adds the second. A leave recorded again at
    // a later tick would make three.
    auto behind = open(yox1(true));
    advance(2);
    EXPECT_EQ(eventCount("Live-player/Direct/leave"), 2u);
    EXPECT_FALSE(behind->wasLiveLastUpdate());
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheWaveformIsRedrawnOnlyWhenSomethingItShowsChanged) {
    // The redraws of the entrance are let out first, so the count taken next is a steady base.
    advance(1.0);
    const int settled = player->waveformRedraws();
    advance(0.45 * 4);
    EXPECT_EQ(player->waveformRedraws(), settled) << "three cheap comparisons a tick";
    container->setFullscreenPlayerOffset(-100);
    advance(0.5);
    const int moved = player->waveformRedraws();
    EXPECT_GT(moved, settled) << "the offset and the bar's target moved";
    // The flag works once: the next updateScrubLayer draws and clears it. The call is made
    // directly, with no time passing, so no tick can add a redraw of its own.
    player->setForceWaveformRedraw(true);
    player->updateScrubLayer();
    EXPECT_EQ(player->waveformRedraws(), moved + 1);
    EXPECT_FALSE(player->forceWaveformRedraw());
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheTickerEndsWithTheScreenHoweverItLeaves) {
    ASSERT_TRUE(player->ticker() && player->ticker()->isValid());
    // Dismissed without close: the ticker stops, and nothing keeps the player.
    root().dismissViewControllerAnimated(false);
    advance(1);
    EXPECT_FALSE(player->ticker());
    // The test's own pointer is dropped before the wait, so that only references held by the
    // player's timers or callbacks could still keep it.
    std::weak_ptr<FullscreenPlayerChannelViewController> weak = player;
    player.reset();
    advance(3);
    EXPECT_TRUE(weak.expired());

    // close: stops it at once and dismisses.
    player = open(yox1(true));
    ASSERT_TRUE(player->ticker());
    player->close();
    // Checked before any time passes, since close marks the player and stops the ticker within the
    // call. Only the dismissal needs the second that follows.
    EXPECT_TRUE(player->isClosing());
    EXPECT_FALSE(player->ticker());
    advance(1);
    EXPECT_FALSE(root().presentedViewController());
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheNowPlayingPanelShowsProgrammeElementAndTimeSpan) {
    // Music puts the description first, with a colon and a line break before the title. Other
    // types put the title first, then a comma and the description. With no description the title
    // stands alone, without any separator.
    struct Case {
        base::Dictionary element;
        std::string subtitle;
    } cases[] = {
        {{{"title", "B"}, {"description", "A"}, {"type", "Music"}}, "A:\nB"},
        {{{"title", "B"}, {"description", "A"}, {"type", "Program"}}, "B, A"},
        {{{"title", "B"}, {"type", "Music"}}, "B"},
    };
    for (const auto& c : cases) {
        player->playQueueUpdated(playQueueNotification({{"liveElement", element(c.element)}, {"programTitle", "P"}}));
        EXPECT_EQ(player->subtitle()->text(), c.subtitle);
    }
    // Without title or description the subtitle is left as it was... but
    // each post empties it first.
    player->playQueueUpdated(playQueueNotification(
        {{"liveElement", element({{"programTitle", "Morgen"}, {"type", "Music"}})}, {"programTitle", "P"},
         {"durationString", "06:00 - 09:00"}}));
    EXPECT_EQ(player->subtitle()->text(), "");
    EXPECT_EQ(player->titleLabel()->text(), "Morgen") << "the element's programme title first";
    EXPECT_EQ(player->datetime()->text(), "06:00 - 09:00");
    EXPECT_EQ(player->datetime()->accessibilityLabel(), "Sendetid 06:00 til 09:00");
    // The programme can change while the offset stands still, and the forced redraw makes the
    // waveform follow all the same.
    EXPECT_TRUE(player->forceWaveformRedraw());

    // An error changes no text but the fallback of an empty title.
    player->titleLabel()->setText("");
    base::Notification failed;
    failed.userInfo = base::Dictionary{{"data", ErrorPayload::valueFor(base::Error::make("test", 1, "nede"))}};
    player->playQueueUpdated(failed);
    EXPECT_EQ(player->titleLabel()->text(), "Yox 1");
    EXPECT_EQ(player->datetime()->text(), "06:00 - 09:00");
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheSameImageAddressIsAskedForOnce) {
    base::SystemConsole::clear();
    // Nothing needs to answer at this local address: the test counts the console line and not a
    // loaded picture.
    auto item = base::Dictionary{{"programTitle", "P"}, {"imageUrl", "http://127.0.0.1:9/bilde.png"}};
    player->playQueueUpdated(playQueueNotification(item));
    advance(0.3);
    // The second post comes 0.3 s after the first, while its image update is still waiting. The
    // third comes 0.6 s later, when the address has been taken over, so each meets a different one
    // of the two guards.
    player->playQueueUpdated(playQueueNotification(item));
    advance(0.6);
    player->playQueueUpdated(playQueueNotification(item));
    advance(0.6);
    EXPECT_EQ(player->lastLiveImageURL(), "http://127.0.0.1:9/bilde.png");
    const auto lines = base::SystemConsole::tail();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Setting live image: http://127.0.0.1:9/bilde.png"), 1)
        << "one pending image update at a time, the same address once";
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheDirectListenerHearsOncePostsHeldBackByACastSeekIncluded) {
    // A fresh player, whose first direct post comes while a cast seek holds.
    ChromecastPlayer::shared()->setLocationUpdateSentRecently(true);
    auto second = open(yox1(true));
    ChromecastPlayer::shared()->setLocationUpdateSentRecently(false);
    EXPECT_FALSE(second->playQueue()) << "held back";
    // The hold is over now, so a player still on the list would receive this post. That it stays
    // without a play queue shows that its single turn was used up.
    PlayQueueManager::shared()->alertListerersForced(true);
    EXPECT_FALSE(second->playQueue()) << "no longer a direct listener";
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheLiveBufferButtonExplainsTwiceThenJumpsStraightBack) {
    auto& defaults = *base::UserDefaults::standard();
    // The count is kept in the user defaults, so it carries over from one press to the next: the
    // first two presses explain, and the third finds 2 there.
    for (long long expected : {1, 2}) {
        player->liveBuffer();
        advance(1);
        auto info = std::dynamic_pointer_cast<BufferInfoViewController>(player->presentedViewController());
        ASSERT_TRUE(info) << expected;
        EXPECT_EQ(defaults.integerForKey(FullscreenPlayerChannelViewController::kBufferSeenCountKey), expected);
        EXPECT_TRUE(info->prefersStatusBarHidden());
        EXPECT_EQ(info->titleLabel()->text(), "Spol tilbake i direktesendingen");
        // rfind with position 0 can match only at the very start, so this asks whether the text
        // begins with these words.
        EXPECT_EQ(info->bufferInfo()->text().rfind("Kanalen tas vare på", 0), 0u);
        // Closing jumps back first, then the explanation goes.
        info->close();
        // Read before any time passes, as close makes the jump itself and only the dismissal takes
        // time.
        EXPECT_EQ(container->fullscreenPlayerOffset(), -600);
        EXPECT_EQ(player->tickerOffsetForDisplay(), -600);
        advance(1);
        EXPECT_FALSE(player->presentedViewController());
        // Back to live, so that the next round's -600 comes from its own jump.
        container->setFullscreenPlayerOffset(0);
    }
    player->liveBuffer();
    EXPECT_FALSE(player->presentedViewController());
    EXPECT_EQ(container->fullscreenPlayerOffset(), -600);
    // Every press is recorded, with or without the explanation, while the count of explanations
    // stops at 2.
    EXPECT_EQ(eventCount("Live-player/Buffer/on"), 3u);
    EXPECT_EQ(defaults.integerForKey(FullscreenPlayerChannelViewController::kBufferSeenCountKey), 2);
}

// No player is needed, since the size follows from the height alone. 480 and 500 give the same
// size, so the step from 13 to 14 lies above 500 and no higher than 568.
TEST(BufferInfoTextSizes, FollowTheScreenHeight) {
    EXPECT_EQ(BufferInfoViewController::textSizeForScreenHeight(480), 13);
    EXPECT_EQ(BufferInfoViewController::textSizeForScreenHeight(500), 13);
    EXPECT_EQ(BufferInfoViewController::textSizeForScreenHeight(568), 14);
    EXPECT_EQ(BufferInfoViewController::textSizeForScreenHeight(667), 15);
    EXPECT_EQ(BufferInfoViewController::textSizeForScreenHeight(736), 18);
}

TEST_F(FullscreenPlayerChannelViewControllerTest, PullingThePlayerPageDownFadesAndScales) {
    auto paging = player->pagingScrollView();
    // 37.5 points are a quarter of the 150 that make up the whole way. The alpha is 1 - 4 * 0.25 =
    // 0, and the close button has grown by an eighth.
    paging->setContentOffset(gfx::Point(0, -37.5));
    EXPECT_NEAR(player->liveBufferButton()->alpha(), 0, 1e-6) << "1 to -3 is 0 a quarter of the way";
    EXPECT_NEAR(player->closeButton()->transform().a, 1.125, 1e-6);
    EXPECT_NEAR(player->subtitle()->alpha(), 0, 1e-6);
    paging->setContentOffset(gfx::Point(0, 0));
    EXPECT_EQ(player->liveBufferButton()->alpha(), 1);
    // The offset was moved without a finger being lifted, and moving alone does not close the
    // player.
    EXPECT_FALSE(player->isClosing());
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheDetailsPageMovesThePlayerPageByItsTables) {
    auto paging = player->pagingScrollView();
    ASSERT_TRUE(player->programDetails());
    const double p = paging->frame().height();
    // A first tiny step off the top, so that the starting places are in cachedProperties before
    // they are read. The expected values below are worked out from them.
    paging->setContentOffset(gfx::Point(0, 0.0001));
    const float scrubY = player->cachedProperties().at("scrubY");
    const float imageHeight = player->cachedProperties().at("imageViewHeight");
    paging->setContentOffset(gfx::Point(0, p / 2));
    const double r = 0.5;
    // With r at 0.5, r * (r - 2) is -0.75, so the bar has gone three quarters of the way to 135:
    // from 435 it would stand at 210. The picture moves evenly instead, from 211 halfway to 250,
    // which is 230.5.
    EXPECT_NEAR(player->scrubScrollView()->frame().minY(), scrubY - (135 - scrubY) * r * (r - 2), 1e-3)
        << "three quarters of the way (ease-out)";
    EXPECT_NEAR(player->imageView()->frame().height(), imageHeight + (250 - imageHeight) * r, 1e-3);
    EXPECT_EQ(player->scrubScrollCenterY(), 155);
    // The list refreshes as soon as its page comes into view and stops when the player page is
    // back at the top, so a hidden list does no work.
    EXPECT_TRUE(player->indexPointsVC()->performUpdates());
    paging->setContentOffset(gfx::Point(0, 0));
    EXPECT_FALSE(player->indexPointsVC()->performUpdates());
    EXPECT_NEAR(player->scrubScrollCenterY(), 0.7 * 667, 1e-3);
}

TEST_F(FullscreenPlayerChannelViewControllerTest, TheListPageTogglesWithItsEventsAndKeepsRefreshingAfterARebuild) {
    // Taken while the help text still shows, as the base for the 7 points by which the next player
    // lowers the button.
    const double listButtonTop = player->openPlayListButton()->frame().minY();
    player->openPlayList();
    advance(1);
    EXPECT_EQ(player->pagingScrollView()->contentOffset().y, player->pagingScrollView()->frame().height());
    EXPECT_EQ(eventCount("Live-player/Playlist-open/yox1"), 1u);
    EXPECT_EQ(player->playPauseButton()->accessibilityLabel(), "Spill");
    EXPECT_FALSE(base::UserDefaults::standard()->objectForKey("HELPTEXT_FULLSCREEN_HIDDEN").isAbsent());
    // The guide shows the list with its loader.
    EXPECT_EQ(player->programDetails(), player->indexPointsVC()->tableView());
    // The shared step rebuilds the page a second later: the new list updates too.
    player->updateDisplayElements();
    // Just past the second after which the page is rebuilt. indexPointsVC is then a new object, so
    // the refresh has to be switched on for it too while the list is open.
    advance(1.1);
    EXPECT_TRUE(player->indexPointsVC()->performUpdates());
    EXPECT_TRUE(player->indexPointsVC()->tableView()->superview());

    // The same call closes the list when it is open, and it records the closing under a different
    // event.
    player->openPlayList();
    advance(1);
    EXPECT_EQ(player->pagingScrollView()->contentOffset().y, 0);
    EXPECT_EQ(eventCount("Live-player/Playlist-closed/yox1"), 1u);
    EXPECT_FALSE(player->indexPointsVC()->performUpdates());

    // The next player opened hides the help text and lowers the button.
    auto next = FullscreenPlayerChannelViewController::initWithChannel(yox1(true));
    EXPECT_TRUE(next->helptext()->isHidden());
    EXPECT_EQ(next->openPlayListButton()->frame().minY(), listButtonTop + 7);
}

// The list page lies below the player's compact band: close, clock,
// play/pause, the list button and the route button stay in sight and in
// reach over it, and the list button closes it again.
TEST_F(FullscreenPlayerChannelViewControllerTest, TheListPageLeavesTheCompactBandInReach) {
    // The button is found by its spoken label, which changes to "Lukk spillelisten" while the list
    // is open. The tap that closes the list depends on that.
    ASSERT_TRUE(test::tap("Vis spillelisten"));
    advance(1);
    auto paging = player->pagingScrollView();
    ASSERT_EQ(paging->contentOffset().y, paging->frame().height());
    const auto& details = player->programDetails();
    // The frame is compared in the window's coordinates, because the table lies inside a scrolled
    // page. 667 less the band's 250 leaves 417.
    EXPECT_EQ(details->convertRect(details->bounds(), nullptr), gfx::Rect(0, 250, 375, 417))
        << "under a band as tall as the picture is there";
    auto& window = *player->view()->window();
    const std::vector<std::pair<const char*, std::shared_ptr<ui::View>>> band = {
        {"close", player->closeButton()},          {"clock", player->timeAtPlayhead()},
        {"play/pause", player->playPauseButton()}, {"list", player->openPlayListButton()},
        {"route", player->airplayButton()}};
    for (const auto& [name, view] : band) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(view);
        const auto sight = ui::ViewTree::sightOf(window, *view);
        // seen() alone might hold for a view that is half covered, so the check that nothing lies
        // partly over it is made as well.
        EXPECT_TRUE(sight.seen()) << sight.hiddenBy;
        EXPECT_EQ(sight.partly, "") << "nothing lies over it";
        EXPECT_LE(view->frame().maxY(), 250);
    }
    // The two centre buttons stand apart on the band.
    EXPECT_FALSE(player->playPauseButton()->frame().intersects(player->openPlayListButton()->frame()));

    ASSERT_TRUE(test::tap("Lukk spillelisten"));
    advance(1);
    EXPECT_EQ(paging->contentOffset().y, 0);
    EXPECT_EQ(eventCount("Live-player/Playlist-closed/yox1"), 1u);
    EXPECT_EQ(player->openPlayListButton()->accessibilityLabel(), "Vis spillelisten");
}

// A finger on one of the two centre buttons scales the list button or
// highlights play/pause; lifted there, the button acts and lets go of it,
// and a finger that slides off before it lifts does nothing.
TEST_F(FullscreenPlayerChannelViewControllerTest, TheCentreButtonsShowAFingerAndActWhereItLifts) {
    auto& window = *player->view()->window();
    auto list = player->openPlayListButton();
    auto play = player->playPauseButton();
    // Touches are given in the window's coordinates, and the buttons move with the page, so the
    // centre is worked out anew at each use.
    const auto centreOf = [](const std::shared_ptr<ui::Button>& b) { return b->convertPoint(b->bounds().center(), nullptr); };

    auto touch = ui::TouchDriver::down(window, centreOf(list));
    EXPECT_TRUE(list->isHighlighted());
    EXPECT_NEAR(list->transform().a, 1.1, 1e-9);
    EXPECT_NEAR(list->transform().d, 1.1, 1e-9);
    EXPECT_FALSE(play->isHighlighted());
    // 60 points to the side at the same height, far enough to be off the list button when the
    // finger lifts.
    const gfx::Point aside{centreOf(list).x + 60, centreOf(list).y};
    ui::TouchDriver::move(touch, aside, 0.1);
    ui::TouchDriver::up(touch, 0.2);
    EXPECT_FALSE(list->isHighlighted());
    EXPECT_TRUE(list->transform().isIdentity());
    advance(1);
    EXPECT_EQ(player->pagingScrollView()->contentOffset().y, 0) << "lifted off the button: nothing";

    touch = ui::TouchDriver::down(window, centreOf(list));
    ui::TouchDriver::up(touch, 0.1);
    EXPECT_TRUE(list->transform().isIdentity());
    advance(1);
    EXPECT_EQ(player->pagingScrollView()->contentOffset().y, player->pagingScrollView()->frame().height());
    EXPECT_EQ(eventCount("Live-player/Playlist-open/yox1"), 1u);

    // The list is still open here, so this press lands on play/pause where it stands in the
    // compact band.
    touch = ui::TouchDriver::down(window, centreOf(play));
    EXPECT_TRUE(play->isHighlighted());
    EXPECT_EQ(play->imageView()->alpha(), 0.5) << "the press shows on its image";
    EXPECT_FALSE(list->isHighlighted());
    // startPlayer below shows a request to play only if nothing was sounding before the finger
    // lifted.
    ASSERT_FALSE(facade->isPlaying());
    ui::TouchDriver::up(touch, 0.1);
    EXPECT_FALSE(play->isHighlighted());
    EXPECT_EQ(play->imageView()->alpha(), 1);
    EXPECT_TRUE(container->playerController()->startPlayer()) << "a stopped player is asked to play";
    EXPECT_EQ(player->pagingScrollView()->contentOffset().y, player->pagingScrollView()->frame().height())
        << "play/pause leaves the list open";
}

TEST_F(FullscreenPlayerChannelViewControllerTest, AChannelWithoutAGuideSaysSoOnItsDetailsPage) {
    // SetUp has opened a channel with a guide, so that player goes first and one without a guide
    // takes its place.
    root().dismissViewControllerAnimated(false);
    advance(1);
    player = open(yox1(false));
    // The details page is built about a second after the player opens; before that there may be no
    // error view to read.
    advance(1.1);
    ASSERT_TRUE(player->errorView());
    EXPECT_EQ(player->programDetails(), player->errorView());
    EXPECT_EQ(player->errorView()->text().rfind("\t\t\tProgramoversikt", 0), 0u) << "three tabs above 600 points";
    EXPECT_EQ(player->errorView()->accessibilityLabel(), "Denne kanalen har ingen programoversikt");
}

}  // namespace
}  // namespace radio

namespace radio {
namespace {

TEST_F(FullscreenPlayerChannelViewControllerTest, PullingThePlayerPageDownFarEnoughCloses) {
    // The page follows the finger half the way past its top.
    ASSERT_TRUE(test::drag("Yox 1", 0, 140));
    // Gives the page time to return to its top, so that the second drag is measured from there:
    // 200 points move it 100, past the limit of 80.
    advance(1);
    EXPECT_FALSE(player->isClosing()) << "70 points: not past 80";
    ASSERT_TRUE(test::drag("Yox 1", 0, 200));
    EXPECT_TRUE(player->isClosing());
    advance(1);
    EXPECT_FALSE(root().presentedViewController());
}

TEST_F(FullscreenPlayerChannelViewControllerTest, AnUpwardSwipeOpensTheListPageWithItsLoader) {
    // The list and its loader come with the details page, which is built about a second after
    // opening.
    advance(1);
    auto table = player->indexPointsVC()->tableView();
    EXPECT_TRUE(LoaderEnabled::getLoader(*table)) << "the channel has a guide: the list waits with its loader";
    ASSERT_TRUE(test::drag("Yox 1", 0, -400));
    advance(1);
    // Checked after the page has come to rest: the swipe of 400 points is carried on to a full
    // page height.
    EXPECT_EQ(player->pagingScrollView()->contentOffset().y, player->pagingScrollView()->frame().height());
    EXPECT_TRUE(player->indexPointsVC()->performUpdates());
}

}  // namespace
}  // namespace radio

namespace radio {
namespace {

TEST_F(FullscreenPlayerChannelViewControllerTest, WhileCastingTheReceiversTextsReplaceOursAndNoRouteButtonIsMade) {
    // Casting starts under a player that is already open, so its next post must take the
    // receiver's texts over its own: "P" does not show, and the time span is hidden even though
    // the post carries one.
    ChromecastPlayer::shared()->setPlaybackMode(2);
    auto metadata = std::make_shared<cast::MediaMetadata>();
    metadata->setString(cast::MediaMetadata::kTitleKey, "Mottakerens tittel");
    metadata->setString(cast::MediaMetadata::kSubtitleKey, "Mottakerens undertittel");
    ChromecastPlayer::shared()->setLastMediaMetaData(metadata);
    player->playQueueUpdated(playQueueNotification({{"programTitle", "P"}, {"durationString", "06:00 - 09:00"}}));
    EXPECT_EQ(player->titleLabel()->text(), "Mottakerens tittel");
    EXPECT_EQ(player->subtitle()->text(), "Mottakerens undertittel");
    EXPECT_TRUE(player->datetime()->isHidden());

    root().dismissViewControllerAnimated(false);
    advance(1);
    // Built while casting, this player gets no route button at all, unlike one that was open
    // before and merely hides it.
    auto whileCasting = open(yox1(true));
    EXPECT_FALSE(whileCasting->airplayButton());
    EXPECT_TRUE(whileCasting->liveBufferButton()->isHidden());
}

TEST_F(FullscreenPlayerChannelViewControllerTest, ScrubbingShowsWhatWasOnAirThere) {
    // An element 10 minutes back of the programme "Kveld"; no guide entry.
    char start[64];
    // The start is 620 s behind the live edge, which itself lies 60 s back. With a length of 120 s
    // the element covers 620 to 500 s behind live, so the position 600 falls 20 s into it.
    const base::Date at = now().addingTimeInterval(-60 - 620);
    std::snprintf(start, sizeof start, "/Date(%lld+0100)/", std::llround(at.timeIntervalSince1970() * 1000));
    base::Value list = base::Value::array();
    list.append(base::Value(LiveElementDO::createFromDictionary(base::Value(base::Dictionary{
        {"title", "Samtalen"}, {"programTitle", "Kveld"}, {"channelId", "yox1"}, {"startTime", std::string(start)},
        {"duration", "PT120S"}, {"type", "Program"}}))));
    base::Notification n;
    n.userInfo = base::Dictionary{{"data", list}};
    PlayQueueManager::shared()->liveElementsUpdated(n);

    player->setProgressText(600, true);
    EXPECT_EQ(player->subtitle()->text(), "Samtalen");
    EXPECT_EQ(player->titleLabel()->text(), "Kveld");
    // The programme's name comes from the element, but there is no guide entry to give a time
    // span, so that stays empty.
    EXPECT_EQ(player->datetime()->text(), "");
    // Where nothing was on air: the channel's own title.
    player->setProgressText(3000, true);
    EXPECT_EQ(player->subtitle()->text(), "");
    EXPECT_EQ(player->titleLabel()->text(), "Yox 1");
}

}  // namespace
}  // namespace radio

namespace radio {
namespace {

TEST_F(FullscreenPlayerChannelViewControllerTest, ThePlayPauseObserverIsRegisteredOnceAndEndsWithThePlayer) {
    const auto& center = base::NotificationCenter::defaultCenter();
    // This count already includes the player's own observer, so the checks below compare against
    // it and not against a fixed number.
    const std::size_t withPlayer = center->observerCount(RadioPlayerController::kPlayPauseNotification);
    for (int i = 0; i < 3; ++i) player->updateDisplayElements();
    // A change of channel is one more set-up. A second observer would make each play or pause be
    // handled twice.
    player->setChannel(yox1(false));
    EXPECT_EQ(center->observerCount(RadioPlayerController::kPlayPauseNotification), withPlayer);
    root().dismissViewControllerAnimated(false);
    advance(1);
    // The observer ends with the player, so the test must let go of its own pointer before
    // counting again.
    player.reset();
    advance(3);
    EXPECT_EQ(center->observerCount(RadioPlayerController::kPlayPauseNotification), withPlayer - 1);
}

}  // namespace
}  // namespace radio

namespace radio {
namespace {

// A screen size with what the layout should give for it: how far the title moves down, and how far
// each skip button stands from the centre. For comparison, the 375 x 667 phone has 80 and 50.
struct Phone {
    double width, height;
    double titleMove, skipDistance;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Phone's namespace.
// Failures then name the size instead of listing raw bytes.
void PrintTo(const Phone& phone, std::ostream* out) { *out << phone.width << " x " << phone.height; }

// The player's layout on the narrowest and the tallest phones: the moves by
// height and the skips' distance stay, and the row of controls under the
// scrub bar keeps its buttons apart and on the screen.
class LivePlayerOnPhonesTest : public FullscreenPlayerChannelViewControllerTest,
                               public ::testing::WithParamInterface<Phone> {
protected:
    // The bounds must be in place before the root's view is made, as the root and the player are
    // laid out from them. The inherited SetUp then runs unchanged.
    void beforeRootLoads() override {
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, GetParam().width, GetParam().height));
    }
};

TEST_P(LivePlayerOnPhonesTest, TheRowOfControlsKeepsItsButtonsApartUnderTheScrubBar) {
    const Phone phone = GetParam();
    EXPECT_EQ(player->view()->frame(), gfx::Rect(0, 0, phone.width, phone.height));
    // The height is rounded to a whole point: 320 wide gives exactly 180, while 390 gives 219.375
    // and so 219.
    EXPECT_EQ(player->imageView()->frame(), gfx::Rect(0, 0, phone.width, std::round(phone.width * 9 / 16)));
    EXPECT_EQ(player->titleLabel()->frame().minY(), 162 + phone.titleMove);
    EXPECT_EQ(player->back15Seconds()->center().x, phone.width / 2 - phone.skipDistance);
    EXPECT_EQ(player->forward15Seconds()->center().x, phone.width / 2 + phone.skipDistance);

    const std::vector<std::shared_ptr<ui::Button>> row = {player->liveBufferButton(), player->back15Seconds(),
                                                          player->playPauseButton(), player->forward15Seconds(),
                                                          player->playDirectButton()};
    const double scrubBottom = player->scrubScrollView()->frame().maxY();
    for (std::size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        const gfx::Rect frame = row[i]->frame();
        // Play/pause reaches a little further up and down than its image,
        // which is what stands in the row.
        const auto& image = row[i]->imageView();
        // The image's bounds are brought into the player view's coordinates, where the scrub bar
        // and the help text are measured too. A button without an image counts with its whole
        // frame.
        const gfx::Rect face = row[i]->currentImage() ? image->convertRect(image->bounds(), player->view().get()) : frame;
        EXPECT_EQ(frame.midY(), row[0]->frame().midY()) << "one row";
        EXPECT_GE(frame.minX(), 0);
        EXPECT_LE(frame.maxX(), phone.width);
        EXPECT_GE(face.minY(), scrubBottom);
        EXPECT_LE(face.maxY(), player->helptext()->frame().minY());
        EXPECT_GE(frame.height(), 44);
        // The first button has no neighbour to its left, and row[i - 1] would run out of the
        // vector.
        if (i > 0) {
            EXPECT_LE(row[i - 1]->frame().maxX(), frame.minX()) << "apart, left to right";
        }
    }
    EXPECT_GE(player->playPauseButton()->frame().width(), 44);
}

INSTANTIATE_TEST_SUITE_P(Phones, LivePlayerOnPhonesTest,
                         ::testing::Values(Phone{320, 568, 40, 40}, Phone{390, 844, 120, 50}),
                         [](const ::testing::TestParamInfo<Phone>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so the size is written as 320x568, without the spaces that
                             // PrintTo uses.
                             return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
                         });

}  // namespace
}  // namespace radio
