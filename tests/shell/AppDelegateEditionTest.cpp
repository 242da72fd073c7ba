#include "shell/AppDelegateFixture.h"

#include "core/RuntimeSettings.h"

#include "media/Player.h"

namespace radio {
namespace {

class LongPauseEditionTest : public test::AppDelegateFixture {};

// A channel paused for the edition's live buffer plus 900 s comes back as it
// was; a second longer and it is loaded again at the live edge, silent, with
// the full-screen player closed.
TEST_F(LongPauseEditionTest, AChannelPausedBeyondTheLiveBufferIsReloadedAtTheLiveEdgeWithoutSound) {
    const bool yox = RuntimeSettings::isYox();
    const std::string id = yox ? "yox1" : "kalo1";
    const double limit = yox ? 11650 : 2670;
    EXPECT_EQ(RuntimeSettings::defaultLiveBufferDuration() + AppDelegatePhone::kLongPauseSlack, limit);

    launchPhone();
    ASSERT_TRUE(playChannel(id));
    auto& container = PlayerContainer::shared();
    auto& root = RootViewController::shared();
    ASSERT_TRUE(root->isFullscreenPlayerOpen());
    int bufferings = 0;
    auto observer = base::NotificationCenter::defaultCenter()->observe(
        PlayerContainer::kBufferingNotification, [&](const base::Notification&) { ++bufferings; });

    container->pause();
    app().enterBackground();
    advance(limit);
    EXPECT_EQ(container->timeAssetHasSpentPaused(), limit);
    app().enterForeground();
    EXPECT_EQ(bufferings, 0);
    EXPECT_TRUE(root->isFullscreenPlayerOpen());

    app().enterBackground();
    advance(1);
    app().enterForeground();
    EXPECT_EQ(bufferings, 1) << "reloaded at the live edge";
    EXPECT_TRUE(root->presentedViewController()->view()->isHidden()) << "hidden at once";
    advance(0.05);
    EXPECT_FALSE(root->isFullscreenPlayerOpen());
    EXPECT_EQ(container->currentChannel()->channelId(), id);
    EXPECT_EQ(container->playerStartOffset(), 0.0f);
    const auto before = container->playerController()->currentPlayerItem();
    // The reload's answer comes over loopback, and may have come already;
    // give it the time it needs, then look at what was loaded.
    bool reloaded = false;
    for (int i = 0; i < 25 && !reloaded; ++i) {
        reloaded = runUntil([&] { return container->playerController()->currentPlayerItem() != before; }, 0.2);
        if (!reloaded) advance(0.01);
    }
    ASSERT_TRUE(container->playerController()->currentPlayerItem());
    advance(2);
    EXPECT_FALSE(container->playerController()->isPlaying()) << "loaded without sound";
    EXPECT_EQ(container->playerController()->AVPlayer()->rate(), 0.0f);
    EXPECT_TRUE(container->startPlaying()) << "the next request plays again";
}

}  // namespace
}  // namespace radio
