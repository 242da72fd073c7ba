#include "pages/players/BufferInfoViewController.h"
#include "pages/players/FullPlayerLiveElementsViewController.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "playback/PlayerContainer.h"

#include "playback/PlaybackFixture.h"

#include "core/LiveElementDO.h"
#include "core/PlayQueueDO.h"
#include "services/PlayQueueManager.h"
#include "uikit/YoxLabel.h"

#include "support/Screen.h"

#include "base/DateFormatter.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

namespace radio {
namespace {

// A person plays a channel of the content service, opens the live player
// from the mini-player bar, reads what is on air, jumps back into the live
// buffer and drags further back, returns to live, reads the list page and
// closes the player.
class LivePlayerScreenTest : public test::PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        test::registerBundleFonts();
        container->updatePlayProgress();
        container->setStartPlaying(true);
    }
    std::shared_ptr<FullscreenPlayerChannelViewController> livePlayer() const {
        return std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(
            RootViewController::shared()->presentedViewController());
    }
    // The clock text of a position that many seconds behind live, give or
    // take the second a tick may lag.
    bool clockShows(double behind) const {
        const std::string text = livePlayer()->timeAtPlayhead()->text();
        for (double d : {-1.0, 0.0, 1.0})
            if (text == base::DateFormatter("H:mm:ss").stringFromDate(now().addingTimeInterval(-60 - behind + d)))
                return true;
        return false;
    }
};

TEST_F(LivePlayerScreenTest, OpenFromTheBarReadJumpBackReturnToLivePageAndClose) {
    auto yox2 = ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox2"}, {"title", "Yox 2"}, {"hasEpg", true}});
    container->playChannel(yox2);
    ASSERT_TRUE(waitForAnswer("yox2"));
    ASSERT_TRUE(waitForItem(service->url("/live/yox2/master.m3u8")));
    advance(1.1);
    ASSERT_TRUE(localPlays());
    // The player that opened with the start is closed with its button.
    ASSERT_TRUE(livePlayer());
    advance(1.6);
    ASSERT_TRUE(test::tap("Lukk spilleren")) << test::screen();
    advance(1.0);
    ASSERT_FALSE(livePlayer());

    // From the bar.
    container->openFullPlayer();
    advance(1.0);
    auto player = livePlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(runUntil([] {
        base::RunLoop::main().advance(0.1);
        const auto& posted = PlayQueueManager::shared()->lastPostedData();
        return posted && posted->liveElement();
    }, 10.0));
    advance(2.0);
    const auto posted = PlayQueueManager::shared()->lastPostedData();
    const auto element = posted->liveElement();
    const std::string programme = element->programTitle().value_or(posted->programTitle().value_or("Yox 2"));
    EXPECT_EQ(player->titleLabel()->text(), programme);
    EXPECT_TRUE(test::isOnScreen(programme)) << test::screen();
    EXPECT_FALSE(player->subtitle()->text().empty());
    EXPECT_TRUE(test::textOnScreen().find(element->title().value_or("?")) != std::string::npos);
    EXPECT_TRUE(clockShows(0)) << player->timeAtPlayhead()->text();
    EXPECT_TRUE(player->scrubScrollView() && !player->scrubScrollView()->isHidden());

    // Ten minutes back: the explanation first, then the jump.
    ASSERT_TRUE(test::tap("10 minutter laiv buffer"));
    advance(1.0);
    ASSERT_TRUE(std::dynamic_pointer_cast<BufferInfoViewController>(player->presentedViewController()));
    EXPECT_TRUE(test::isOnScreen("Spol tilbake i direktesendingen"));
    ASSERT_TRUE(test::tap("Skjønner"));
    advance(2.0);
    EXPECT_FALSE(player->presentedViewController());
    EXPECT_NEAR(container->fullscreenPlayerOffset(), -600, 1);
    EXPECT_TRUE(clockShows(600)) << player->timeAtPlayhead()->text();
    EXPECT_EQ(count(events(), "Live-player/Buffer/on"), 1u);
    EXPECT_EQ(count(events(), "Live-player/Direct/leave"), 1u);

    // A drag of the waveform to the right goes further back.
    ASSERT_TRUE(test::scroll("Scrub bar", 40, 0));
    advance(3.0);
    EXPECT_LT(container->fullscreenPlayerOffset(), -700);
    EXPECT_TRUE(clockShows(-container->fullscreenPlayerOffset() + container->timeAssetHasSpentPaused()))
        << player->timeAtPlayhead()->text();

    // Back to live.
    ASSERT_TRUE(test::tap("Direkte"));
    advance(3.0);
    EXPECT_EQ(container->fullscreenPlayerOffset(), 0);
    EXPECT_TRUE(clockShows(0)) << player->timeAtPlayhead()->text();
    EXPECT_EQ(count(events(), "Live-player/Direct/enter"), 1u);

    // The list page: what the channel played, newest first.
    player->openPlayList();
    advance(4.5);
    auto list = player->indexPointsVC();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->performUpdates());
    ASSERT_FALSE(list->tableData().empty());
    EXPECT_GT(list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(count(events(), "Live-player/Playlist-open/yox2"), 1u);

    player->openPlayList();
    advance(1.0);
    ASSERT_TRUE(test::tap("Lukk spilleren"));
    advance(1.0);
    EXPECT_FALSE(livePlayer());
    EXPECT_FALSE(player->ticker());
    EXPECT_TRUE(localPlays()) << "closing leaves the channel playing";
}

}  // namespace
}  // namespace radio
