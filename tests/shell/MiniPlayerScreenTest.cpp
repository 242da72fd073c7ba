#include "playback/PlayerContainer.h"

#include "playback/PlaybackFixture.h"

#include "uikit/YoxLabel.h"

#include "core/LiveElementDO.h"
#include "core/PlayQueueDO.h"
#include "services/PlayQueueManager.h"

#include "support/Screen.h"

#include "media/NowPlayingInfoCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace radio {
namespace {

// A person plays a channel and uses the mini-player bar at the bottom of the
// screen: what is on air, the play/pause button and the skips. No screen
// starts a channel yet, so the request comes from the test, as a channel
// card will send it.
class MiniPlayerScreenTest : public test::PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        test::registerBundleFonts();
        // As the start-up leaves the bar: the facade taken, the next item plays.
        container->updatePlayProgress();
        container->setStartPlaying(true);
    }
    static std::string iconSource() {
        auto image = PlayerContainer::shared()->playPauseIcon()->image();
        return image ? image->source() : std::string();
    }
    static bool shows(const std::string& text) { return test::textOnScreen().find(text) != std::string::npos; }
    // Lets the poller and the aggregator answer (real HTTP), then a tick.
    bool waitForNowPlaying() {
        return runUntil([] {
            base::RunLoop::main().advance(0.1);
            const auto& posted = PlayQueueManager::shared()->lastPostedData();
            return posted && posted->liveElement() && !PlayerContainer::shared()->subTitle()->text().empty();
        }, 10.0);
    }
};

TEST_F(MiniPlayerScreenTest, APlayedChannelShowsWhatIsOnAirAndTogglesAndSkips) {
    container->playChannel(channel("yox2", "Yox 2"));
    ASSERT_TRUE(waitForAnswer("yox2"));
    ASSERT_TRUE(waitForItem(service->url("/live/yox2/master.m3u8")));
    advance(1.1);
    ASSERT_TRUE(localPlays());
    // The live player opened over the bar; the person closes it.
    RootViewController::shared()->prepareForFullExitFullScreen();
    RootViewController::shared()->dismissViewControllerAnimated(false);
    advance(1.0);

    ASSERT_TRUE(waitForNowPlaying());
    const auto posted = PlayQueueManager::shared()->lastPostedData();
    const auto element = posted->liveElement();
    const std::string programme = element->programTitle().value_or(posted->programTitle().value_or("Yox 2"));
    EXPECT_EQ(container->title()->text(), programme);
    EXPECT_TRUE(shows(programme)) << test::screen();
    EXPECT_TRUE(shows(container->subTitle()->text()));
    EXPECT_NE(iconSource().find("icon_pauseFilled_dark"), std::string::npos) << iconSource();
    EXPECT_TRUE(test::isOnScreen("Pause"));
    const auto entry = media::NowPlayingInfoCenter::defaultCenter()->nowPlayingInfo();
    EXPECT_EQ(entry[media::NowPlayingInfoCenter::kArtist].stringValue(), "Yox 2");
    EXPECT_EQ(entry[media::NowPlayingInfoCenter::kTitle].stringValue(), programme);

    const int played = container->numberOfSecondsChannelPlayed();
    advance(PlayerContainer::kKeepAliveInterval);
    EXPECT_EQ(container->numberOfSecondsChannelPlayed(), played + 3);

    // The bar's button pauses, and plays again.
    ASSERT_TRUE(test::tap("Pause"));
    advance(0.5);
    EXPECT_FALSE(localPlays());
    EXPECT_NE(iconSource().find("icon_playFilled_dark"), std::string::npos) << iconSource();
    EXPECT_FALSE(test::isOnScreen("Pause"));
    EXPECT_EQ(container->playPauseButton()->accessibilityLabel().value_or("").find(programme) != std::string::npos, true);
    advance(PlayerContainer::kKeepAliveInterval);
    EXPECT_EQ(media::NowPlayingInfoCenter::defaultCenter()->nowPlayingInfo()[media::NowPlayingInfoCenter::kPlaybackRate]
                  .doubleValue(),
              0.0);
    ASSERT_TRUE(test::tap(*container->playPauseButton()->accessibilityLabel()));
    advance(1.5);
    EXPECT_TRUE(localPlays());
    EXPECT_NE(iconSource().find("icon_pauseFilled_dark"), std::string::npos);

    // Back 15 s into the live buffer, and forward to the live edge again.
    container->setFullscreenPlayerOffset(0);
    container->playerController()->resetPause();
    container->skipBack();
    EXPECT_NEAR(container->intervalBehindLive(), 15, 0.01);
    EXPECT_FALSE(container->isPlayingLive());
    container->skipForward();
    EXPECT_NEAR(container->intervalBehindLive(), 0, 0.01);
    EXPECT_TRUE(container->isPlayingLive());
    EXPECT_EQ(count(events(), "Live-player/Back/yox2"), 1u);
    EXPECT_EQ(count(events(), "Live-player/Forward/yox2"), 1u);
}

}  // namespace
}  // namespace radio
