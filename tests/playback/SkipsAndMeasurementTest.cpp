/*
 * Drives playback through the shared container and checks what skips do to the play head, to the
 * distance behind live and to the events sent, then how measurement and analytics are set up. On a
 * live channel that distance has two parts: a chosen offset, zero or negative, and the time spent
 * paused. intervalBehindLive() subtracts the first from the second, so an offset of -300 with 120
 * s of pause gives 420. The tests start real playback against the fixture's service, move time
 * with advance(), and then read position, offset, pause and events. While casting, the receiver's
 * command list takes the place of the events.
 */
#include "playback/PlayerContainer.h"

#include "playback/PlaybackFixture.h"

#include "playback/TNSStreamingLogger.h"
#include "playback/TrackerActions.h"

#include "services/ConnectionManager.h"

#include "analytics/MediaAnalyticsClient.h"
#include "base/Device.h"
#include "base/UserDefaults.h"
#include "media/Time.h"

#include <cmath>

namespace radio {
namespace {

class SkipsAndMeasurementTest : public test::PlaybackFixture {
protected:
    std::string liveURL(const std::string& id) { return service->url("/live/" + id + "/master.m3u8"); }
    // Each step waits for the one before: the service's answer, then the player item with the
    // channel's address, then 1.1 s until local playback is running. A failed ASSERT leaves only
    // this helper, so the calling test carries on and fails at its own checks.
    void playLiveChannel(const std::string& id = "yox2") {
        container->updatePlayProgress();
        container->setStartPlaying(true);
        container->playChannel(channel(id, "Kanal " + id));
        ASSERT_TRUE(waitForAnswer(id));
        ASSERT_TRUE(waitForItem(liveURL(id)));
        advance(1.1);
        ASSERT_TRUE(localPlays());
        RootViewController::shared()->dismissViewControllerAnimated(false);
        advance(0.5);
    }
    void playProgramme() {
        container->updatePlayProgress();
        container->setStartPlaying(true);
        container->playProgramById(kProgramme, 0, false);
        ASSERT_TRUE(waitForAnswer(kProgramme));
        // The element must be there before the next line dereferences it to learn which address
        // the player item should have. A programme's address comes from its element, whereas a
        // live address is built by liveURL().
        ASSERT_TRUE(facade->currentMediaElementDO());
        ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
        advance(1.1);
        ASSERT_TRUE(localPlays());
        RootViewController::shared()->dismissViewControllerAnimated(false);
        advance(0.5);
    }
    // Read from the local player even while casting, so it says nothing about where the receiver
    // stands.
    double position() const { return controller()->AVPlayer()->currentTime().seconds(); }
    // Paused for the seconds, then playing again (the accounting keeps them).
    void pauseFor(double seconds) {
        controller()->pause();
        advance(seconds);
        controller()->play();
        advance(0.1);
    }
    static std::shared_ptr<MediaElementDO> elementWith(base::Dictionary fields) {
        return MediaElementDO::createFromDictionary(base::Value(std::move(fields)));
    }
    static const std::shared_ptr<analytics::MediaAnalyticsClient>& client() {
        return analytics::MediaAnalyticsClient::shared();
    }
};

// ---- Skips

TEST_F(SkipsAndMeasurementTest, OnDemandASkipMovesFifteenSecondsEachWay) {
    playProgramme();
    // Starting at 30 leaves room on both sides: forward goes to about 45, and back returns to
    // about 30. Both skips are compared with the same starting point, so the second difference is
    // 0 and not -15.
    controller()->seekToLocation(30);
    advance(0.1);
    const double at = position();
    container->skipForward();
    advance(0.1);
    EXPECT_NEAR(position() - at, 15, 0.2);
    container->skipBack();
    advance(0.1);
    EXPECT_NEAR(position() - at, 0, 0.2);
    const auto sent = events();
    EXPECT_EQ(count(sent, std::string("Odm-player/Forward/") + kProgramme), 1u);
    EXPECT_EQ(count(sent, std::string("Odm-player/Back/") + kProgramme), 1u);
}

// A forward skip has 15 s to spend on catching up. A chosen offset is reduced first, from -100 to
// -85, or from -10 to 0 where it stops. With no offset the skip eats into the pause: 100 becomes
// 85, while 10 becomes 0 and the play head moves only those 10 s. With neither, nothing moves.
TEST_F(SkipsAndMeasurementTest, LiveForwardShrinksTheDistanceAndNeverPassesTheLiveEdge) {
    struct Case {
        const char* name;
        double offset;    // chosen distance behind live
        double paused;    // seconds paused
        double expectedOffset;
        double expectedPause;
        double moved;     // how far the play head moves forward
    };
    const Case cases[] = {
        {"100 s behind by choice", -100, 0, -85, 0, 15},
        {"10 s behind by choice: the offset stops at 0", -10, 0, 0, 0, 15},
        {"at the live edge after 100 s of pause", 0, 100, 0, 85, 15},
        {"at the live edge after 10 s of pause", 0, 10, 0, 0, 10},
        {"at the live edge, no pause", 0, 0, 0, 0, 0},
    };
    playLiveChannel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        container->setFullscreenPlayerOffset(c.offset);
        // The cases share one running player, so what the last one left must be cleared. The third
        // case ends with 85 s of pause; without the reset the fourth would begin with 95 instead
        // of 10.
        controller()->resetPause();
        if (c.paused > 0) pauseFor(c.paused);
        // Far enough back that a move forward is not clamped at the edge.
        controller()->seekToLocation(30);
        advance(0.1);
        const double at = position();
        container->skipForward();
        advance(0.1);
        // The offset is set by arithmetic and compared exactly. Pause and position depend on
        // elapsed time, and the player runs on during the 0.1 s, so they get a tolerance.
        EXPECT_EQ(container->fullscreenPlayerOffset(), c.expectedOffset);
        EXPECT_NEAR(container->timeAssetHasSpentPaused(), c.expectedPause, 0.2);
        EXPECT_NEAR(position() - at, c.moved, 0.2);
    }
    // One event for each of the five cases, including the last, where the skip is reported
    // although the play head has nowhere to go.
    EXPECT_EQ(count(events(), "Live-player/Forward/yox2"), 5u);
}

TEST_F(SkipsAndMeasurementTest, LiveBackAddsExactlyFifteenSecondsWhateverThePause) {
    playLiveChannel();
    container->setFullscreenPlayerOffset(-30);
    controller()->resetPause();
    pauseFor(20);
    controller()->seekToLocation(100);
    advance(0.1);
    const double at = position();
    container->skipBack();
    advance(0.1);
    // The skip folds the pause into the offset: 30 chosen, 20 paused and 15 skipped make 65. The
    // pause must then be exactly zero, or the same 20 s would count again and intervalBehindLive()
    // would give 85. The play head itself moves only the 15 s.
    EXPECT_NEAR(container->fullscreenPlayerOffset(), -65, 0.2);
    EXPECT_EQ(container->timeAssetHasSpentPaused(), 0.0);
    EXPECT_NEAR(container->intervalBehindLive(), 65, 0.2);
    EXPECT_NEAR(position() - at, -15, 0.2);
    EXPECT_EQ(count(events(), "Live-player/Back/yox2"), 1u);
}

TEST_F(SkipsAndMeasurementTest, WhileCastingALiveChannelTheReceiverAndTheLocalPlayerMoveTogether) {
    playLiveChannel();
    connectCast();
    container->updatePlayProgress();
    const auto before = events().size();
    ASSERT_EQ(facade->progressFromZeroInSeconds(), 0.0) << "the receiver stands at its start";
    container->skipForward();
    // The facade moves the receiver by 10.5 s, then the local player's
    // position follows (in whole seconds it reaches the receiver too).
    EXPECT_EQ(receiverCommands(), (std::vector<std::string>{"seek 10.5", "seek 10"}));
    container->skipBack();
    // Reading the commands does not empty the list, so the two seeks of the forward skip still
    // come first and the back skip is at index 2. Counted from the receiver's start at 0, 21 s
    // back gives -21. The size is asserted before the index is used.
    const auto commands = receiverCommands();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[2], "seek -21") << "back by 21 s";
    EXPECT_EQ(events().size(), before) << "no event while casting";
    EXPECT_EQ(container->timeAssetHasSpentPaused(), 0.0);
}

TEST_F(SkipsAndMeasurementTest, BackIntoTheLiveBufferAndBackToLive) {
    playLiveChannel();
    container->setFullscreenPlayerOffset(0);
    controller()->resetPause();
    pauseFor(100);
    // The play head needs at least 500 s behind it, or the jump checked below would be cut short
    // at the start of the stream.
    controller()->seekToLocation(RuntimeSettings::defaultLiveBufferDuration() - 100);
    advance(0.1);
    const double at = position();
    container->goBackForLiveBuffer();
    advance(0.1);
    EXPECT_EQ(container->fullscreenPlayerOffset(), -600);
    // The pause already put playback 100 s behind, so only 500 s more are needed to stand 600 s
    // behind live.
    EXPECT_NEAR(position() - at, -500, 0.2);
    EXPECT_NEAR(container->intervalBehindLive(), 600, 0.2) << "the pause is not counted twice";

    // A long pause: still 600 s behind, not twice the pause.
    container->setFullscreenPlayerOffset(0);
    controller()->resetPause();
    pauseFor(400);
    container->goBackForLiveBuffer();
    advance(0.1);
    EXPECT_NEAR(container->intervalBehindLive(), 600, 0.2);

    // Already behind by choice: straight to 600 s behind the live edge.
    container->setFullscreenPlayerOffset(-30);
    container->goBackForLiveBuffer();
    EXPECT_EQ(container->fullscreenPlayerOffset(), -600);
    EXPECT_EQ(container->timeAssetHasSpentPaused(), 0.0);

    container->playLive();
    EXPECT_EQ(container->fullscreenPlayerOffset(), 0);
    EXPECT_EQ(container->timeAssetHasSpentPaused(), 0.0);
    EXPECT_TRUE(container->isPlayingLive());
}

TEST_F(SkipsAndMeasurementTest, WhileCastingThePauseIsNotBehindLive) {
    playLiveChannel();
    controller()->resetPause();
    pauseFor(120);
    container->setFullscreenPlayerOffset(-300);
    // The local player is behind by both parts, 300 + 120. Once casting starts the 120 s drop out,
    // since it was the local player that was paused, and exactly 300 remains.
    EXPECT_NEAR(container->intervalBehindLive(), 420, 0.2);
    connectCast();
    container->updatePlayProgress();
    EXPECT_EQ(container->intervalBehindLive(), 300);
}

// ---- Streaming measurement

TEST_F(SkipsAndMeasurementTest, TheStreamingLoggerIsSetUpOnceTheFacadeHoldsTheElement) {
    const auto& logger = TNSStreamingLogger::sharedTNSStreamingLogger();
    container->updatePlayProgress();
    container->TNSStreamLoggingStartupHelper();
    EXPECT_FALSE(logger->attributes().isDictionary()) << "nothing loaded";

    // Setting the channel is not enough. The helper takes the element from the facade, so the
    // attributes stay unset until that element arrives further down.
    container->setCurrentChannel(channel("yox2"));
    container->TNSStreamLoggingStartupHelper();
    EXPECT_FALSE(logger->attributes().isDictionary()) << "no channel element yet";

    facade->setCurrentChannelMediaElementDO(element("yox2"));
    container->setLastChannelProgramID(std::string("DNYT1"));
    container->TNSStreamLoggingStartupHelper();
    EXPECT_TRUE(logger->attributes().isDictionary());
    EXPECT_EQ(logger->attributes()["cq"].stringValue(), "DNYT1") << "the channel is measured under the programme on air";
}

// ---- Media analytics

TEST_F(SkipsAndMeasurementTest, MediaAnalyticsStartsASecondLaterWithTheFieldsTheElementHas) {
    container->updatePlayProgress();
    auto withShow = elementWith({{"id", "P1"},
                                 {"mediaAnalyticsBeacon", "http://127.0.0.1:1/beacon.json"},
                                 {"mediaAnalytics", base::Dictionary{{"show", "Dagsnytt"}}}});
    container->setupMediaAnalytics(withShow);
    // The two steps straddle the one-second delay: no session at 0.9 s, a session at 1.1 s.
    advance(0.9);
    EXPECT_FALSE(client()->hasSession());
    advance(0.2);
    ASSERT_TRUE(client()->hasSession());
    EXPECT_EQ(container->mediaAnalyticsBeaconURL()->absoluteString(), "http://127.0.0.1:1/beacon.json");
    const auto& metadata = client()->metadata();
    // Only fields the element carries are passed on, here "show", and the system version is added
    // after them. The checks by index rely on that order.
    ASSERT_EQ(metadata.size(), 2u);
    EXPECT_EQ(metadata[0].first, "show");
    EXPECT_EQ(metadata[0].second.stringValue(), "Dagsnytt");
    EXPECT_EQ(metadata[1].first, "os");
    EXPECT_EQ(metadata[1].second.stringValue(), "iOS " + base::Device::systemVersion());

    container->stopMediaAnalytics();
    EXPECT_FALSE(client()->hasSession());
    EXPECT_FALSE(container->mediaAnalyticsBeaconURL());
}

TEST_F(SkipsAndMeasurementTest, ASetUpStillWaitingEndsWithTheSessionOrACastSession) {
    container->updatePlayProgress();
    auto beacon = elementWith({{"id", "P1"}, {"mediaAnalyticsBeacon", "http://127.0.0.1:1/beacon.json"}});
    container->setupMediaAnalytics(beacon);
    container->stopMediaAnalytics();
    advance(1.5);
    EXPECT_FALSE(client()->hasSession()) << "stopped before it began";

    container->setupMediaAnalytics(beacon);
    // Casting begins halfway through the delay, so the cast state has to be looked at when the
    // delay runs out and not just when the set-up is requested.
    advance(0.5);
    cast->setPlaybackMode(2);
    advance(1.0);
    EXPECT_FALSE(client()->hasSession()) << "casting began meanwhile";

    // Back to local playback, otherwise the cast session alone would explain why no session
    // starts.
    cast->setPlaybackMode(1);
    container->setupMediaAnalytics(elementWith({{"id", "P2"}, {"mediaAnalyticsBeacon", ""}}));
    advance(1.5);
    EXPECT_FALSE(container->mediaAnalyticsBeaconURL()) << "no beacon, no session";
}

// ---- Plays without a good connection

TEST_F(SkipsAndMeasurementTest, PlaysWithoutAGoodConnectionAreCounted) {
    const std::string key = TrackerActions::PLAY_DOWNLOADED_NO_INTERNET();
    container->setCurrentProgramId(std::string("lydlabben_18"));
    ConnectionManager::shared()->setCurrentConnection(1);
    // The count is kept in the user defaults under the action's own text, and each event carries
    // the running count as its last part. Three plays therefore give just one event ending in 3.
    for (int i = 0; i < 3; ++i) container->reportOfflinePlay();
    EXPECT_EQ(base::UserDefaults::standard()->integerForKey(key), 3);
    EXPECT_EQ(count(events(), "Odm-player/" + key + "/lydlabben_18/3"), 1u);

    ConnectionManager::shared()->setCurrentConnection(2);
    container->reportOfflinePlay();
    EXPECT_EQ(count(events(), "Odm-player/Play-downloaded-episode/lydlabben_18"), 1u);
    EXPECT_EQ(base::UserDefaults::standard()->integerForKey(key), 3) << "a good connection counts nothing";
}

}  // namespace
}  // namespace radio
