#include "media/MediaSimulation.h"
#include "media/Player.h"

#include "base/NotificationCenter.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

#include "MediaSamples.h"

#include <cmath>

namespace {

using media::Player;
using media::PlayerItem;
using media::Time;
using radio::test::TestHttpServer;
using Answer = TestHttpServer::Answer;

// The players run on the virtual clock; only loading the playlists is real I/O.
class PlayerTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        server.answer("/vod.m3u8", Answer::text(media_samples::mediaPlaylist(3, 10, true)));     // 30 s
        server.answer("/live.m3u8", Answer::text(media_samples::mediaPlaylist(60, 10, false)));  // a 600 s window
    }

    std::shared_ptr<PlayerItem> item(const std::string& path) {
        auto asset = media::URLAsset::make(server.url(path));
        bool loaded = false;
        asset->loadValuesAsynchronously({media::URLAsset::kPlayableKey}, [&] { loaded = true; });
        EXPECT_TRUE(runUntil([&] { return loaded; }));
        auto item = PlayerItem::make(asset);
        EXPECT_EQ(item->status(), PlayerItem::Status::ReadyToPlay);
        return item;
    }

    // Times of the notification from the item, in seconds since the test began.
    std::shared_ptr<std::vector<double>> record(const char* name, const std::shared_ptr<PlayerItem>& sender) {
        auto times = std::make_shared<std::vector<double>>();
        base::NotificationCenter::defaultCenter()->addObserver(
            this, name, [this, times](const base::Notification&) { times->push_back(elapsed()); }, sender.get());
        return times;
    }

    void TearDown() override {
        base::NotificationCenter::defaultCenter()->removeObserver(this);
        RadioTest::TearDown();
    }

    static double seconds(const Time& t) { return std::round(t.seconds() * 1e6) / 1e6; }

    TestHttpServer server;
};

TEST_F(PlayerTest, TimeRunsWithTheClockOnlyWhileTheRateIsAboveZero) {
    auto player = Player::make(item("/vod.m3u8"));
    std::vector<float> rates;
    player->addObserver("rate", [&] { rates.push_back(player->rate()); });

    EXPECT_EQ(player->currentItem()->duration(), Time(30, 1));
    advance(1);  // the first ten seconds have arrived
    player->play();
    advance(5);
    EXPECT_EQ(seconds(player->currentTime()), 5);
    player->pause();
    advance(10);
    EXPECT_EQ(seconds(player->currentTime()), 5);
    player->play();
    player->play();
    player->setRate(2);
    advance(2);
    EXPECT_EQ(seconds(player->currentTime()), 9);
    player->setRate(-1);  // no reverse play: time stands
    advance(2);
    EXPECT_EQ(seconds(player->currentTime()), 9);
    EXPECT_EQ(rates, (std::vector<float>{1, 0, 1, 2, -1}));
    EXPECT_EQ(Player::make()->currentTime(), Time::zero());
}

TEST_F(PlayerTest, APeriodicObserverFiresAtItsIntervalOnlyWhileTimeMovesAndItExists) {
    auto player = Player::make(item("/vod.m3u8"));
    advance(1);
    std::vector<std::pair<double, double>> ticks;  // when, and at which item time
    auto token = player->addPeriodicTimeObserver(Time(2, 3), [&](Time t) {
        ticks.emplace_back(elapsed(), seconds(t));
    });
    advance(3);
    EXPECT_TRUE(ticks.empty());  // paused

    player->play();  // at 4 s
    advance(2.1);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], (std::pair<double, double>{4.666667, 0.666667}));
    EXPECT_EQ(ticks[1], (std::pair<double, double>{5.333333, 1.333333}));
    EXPECT_EQ(ticks[2], (std::pair<double, double>{6.0, 2.0}));

    player->pause();
    advance(5);
    EXPECT_EQ(ticks.size(), 3u);
    player->play();  // at 11.1 s
    advance(0.7);
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_EQ(ticks[3].first, 11.766667);

    player->removeTimeObserver(token);
    advance(5);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(PlayerTest, SeeksLandExactlyWithZeroToleranceAndAreClampedToTheSeekableRange) {
    auto player = Player::make(item("/vod.m3u8"));
    const Time zero = Time::zero();
    std::vector<bool> finished;
    auto seek = [&](double to, bool exact) {
        Time target = Time::withSeconds(to, 600);
        if (exact)
            player->seekToTime(target, zero, zero, [&](bool f) { finished.push_back(f); });
        else
            player->seekToTime(target, [&](bool f) { finished.push_back(f); });
        return seconds(player->currentTime());
    };
    EXPECT_EQ(seek(12.345, true), 12.345);
    EXPECT_EQ(player->currentTime(), Time::withSeconds(12.345, 600));
    EXPECT_EQ(seek(17.5, false), 10);  // the start of its segment
    EXPECT_EQ(seek(-4, true), 0);
    EXPECT_EQ(seek(1000, true), 30);
    EXPECT_TRUE(finished.empty());  // completions come on a later turn
    advance(0);
    // Each seek but the last was overtaken by the next one.
    EXPECT_EQ(finished, (std::vector<bool>{false, false, false, true}));

    auto live = Player::make(item("/live.m3u8"));
    auto window = live->currentItem()->seekableTimeRanges();
    ASSERT_EQ(window.size(), 1u);
    EXPECT_EQ(seconds(window[0].start), 0);
    EXPECT_EQ(seconds(window[0].duration), 570);  // the playlist less three target durations
    EXPECT_EQ(seconds(live->currentTime()), 570);  // playing starts at the live edge
    live->seekToTime(Time(100000, 1), zero, zero);
    EXPECT_EQ(seconds(live->currentTime()), 570);
    live->seekToTime(Time(-5, 1), zero, zero);
    EXPECT_EQ(seconds(live->currentTime()), 0);
}

TEST_F(PlayerTest, AnOnDemandItemPlaysToItsEndAndSaysSoOnce) {
    auto item = this->item("/vod.m3u8");
    auto player = Player::make(item);
    auto ends = record(PlayerItem::DidPlayToEndTimeNotification, item);
    auto stalls = record(PlayerItem::PlaybackStalledNotification, item);
    std::vector<float> rates;
    player->addObserver("rate", [&] { rates.push_back(player->rate()); });

    player->play();  // before any data: buffering, not a stall
    advance(60);
    EXPECT_EQ(*ends, (std::vector<double>{31}));  // data from 1 s on, 30 s of media
    EXPECT_TRUE(stalls->empty());
    EXPECT_EQ(player->currentTime(), Time(30, 1));
    EXPECT_EQ(rates, (std::vector<float>{1, 0}));
    EXPECT_FALSE(item->isPlaybackBufferEmpty());
}

TEST_F(PlayerTest, StallsAndFailuresArePostedWhenTheyHappen) {
    // Loading slower than playing: the play head runs dry and waits.
    media::MediaSimulation::setLoadRate(0.5);  // one 10 s piece every 20 s
    auto slow = item("/vod.m3u8");
    auto player = Player::make(slow);
    auto stalls = record(PlayerItem::PlaybackStalledNotification, slow);
    std::vector<bool> empty;
    player->addObserver("currentItem.playbackBufferEmpty",
                        [&] { empty.push_back(player->currentItem()->isPlaybackBufferEmpty()); });
    std::vector<double> loadedEnds;
    player->addObserver("currentItem.loadedTimeRanges", [&] {
        auto ranges = player->currentItem()->loadedTimeRanges();
        loadedEnds.push_back(ranges.empty() ? -1 : seconds(ranges[0].end()));
    });
    advance(20);
    player->play();
    advance(15);
    EXPECT_EQ(*stalls, (std::vector<double>{30}));
    EXPECT_EQ(seconds(player->currentTime()), 10);
    advance(10);  // the next piece came at 40 s
    EXPECT_EQ(seconds(player->currentTime()), 15);
    EXPECT_EQ(empty, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(loadedEnds, (std::vector<double>{10, 20}));

    // Made to stall: the data ahead is gone and nothing comes for 5 s.
    media::MediaSimulation::setLoadRate(10);
    slow->simulateStall(5);
    EXPECT_EQ(*stalls, (std::vector<double>{30, 45}));
    EXPECT_TRUE(slow->isPlaybackBufferEmpty());
    advance(5.5);
    EXPECT_EQ(seconds(player->currentTime()), 15);
    advance(1.5);  // a piece 1 s after loading resumed
    EXPECT_EQ(seconds(player->currentTime()), 16);

    // Made to fail: posted with the error once the player has stopped, and
    // time stops for good: a play changes nothing.
    auto failures = std::make_shared<std::vector<base::Value>>();
    std::vector<float> ratesAtFailure;
    base::NotificationCenter::defaultCenter()->addObserver(
        this, PlayerItem::FailedToPlayToEndTimeNotification,
        [&, failures](const base::Notification& n) {
            failures->push_back(n.userInfo);
            ratesAtFailure.push_back(player->rate());
        },
        slow.get());
    ASSERT_EQ(player->rate(), 1);
    media::MediaSimulation::failPlayingItems(base::Error::make("Test", 42, "segment gone"));
    ASSERT_EQ(failures->size(), 1u);
    EXPECT_EQ(ratesAtFailure, std::vector<float>{0});
    player->play();
    EXPECT_EQ(player->rate(), 0);
    auto error = (*failures)[0][PlayerItem::kFailedToPlayToEndTimeErrorKey];
    EXPECT_EQ(error["code"], base::Value(42));
    EXPECT_EQ(error["description"], base::Value("segment gone"));
    EXPECT_EQ(slow->status(), PlayerItem::Status::Failed);
    EXPECT_EQ(slow->error()->code(), 42);
    advance(10);
    EXPECT_EQ(seconds(player->currentTime()), 16);
}

TEST_F(PlayerTest, ASeekBackIntoTheLiveBufferWaitsForItsMediaWithoutAStall) {
    auto item = this->item("/live.m3u8");
    auto player = Player::make(item);
    auto stalls = record(PlayerItem::PlaybackStalledNotification, item);
    advance(2);  // paused, as before an offset start
    auto loaded = item->loadedTimeRanges();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(seconds(loaded[0].start), 570);
    EXPECT_EQ(seconds(loaded[0].end()), 590);

    player->seekToTime(player->currentTime() - Time(300, 1), Time::zero(), Time::zero());
    EXPECT_EQ(seconds(player->currentTime()), 270);
    EXPECT_TRUE(item->loadedTimeRanges().empty());  // the media there has to come first
    EXPECT_TRUE(item->isPlaybackBufferEmpty());
    player->play();
    advance(3);
    EXPECT_EQ(seconds(player->currentTime()), 272);
    EXPECT_EQ(seconds(item->loadedTimeRanges().at(0).start), 270);
    EXPECT_TRUE(stalls->empty());
}

TEST_F(PlayerTest, ReplacingTheItemWithNoneStopsTime) {
    auto first = item("/vod.m3u8");
    auto player = Player::make(first);
    int itemChanges = 0;
    player->addObserver("currentItem", [&] { ++itemChanges; });
    int ticks = 0;
    player->addPeriodicTimeObserver(Time(1, 2), [&](Time) { ++ticks; });
    advance(1);
    player->play();
    advance(3);
    EXPECT_EQ(ticks, 6);

    player->replaceCurrentItem(nullptr);
    EXPECT_EQ(itemChanges, 1);
    EXPECT_EQ(player->rate(), 1);
    EXPECT_EQ(player->currentTime(), Time::zero());
    advance(5);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(seconds(first->currentTime()), 3);  // the item keeps its place

    player->replaceCurrentItem(first);  // and plays on from there
    advance(1);
    EXPECT_EQ(seconds(player->currentTime()), 4);
    EXPECT_EQ(itemChanges, 2);
}

TEST_F(PlayerTest, ALiveWindowMovesWithTheClockAndTheHeadCannotPassTheNewestMedia) {
    auto item = this->item("/live.m3u8");
    EXPECT_TRUE(item->duration().isIndefinite());
    auto player = Player::make(item);
    auto window = [&] {
        auto r = item->seekableTimeRanges();
        return std::pair<double, double>{seconds(r.at(0).start), seconds(r.at(0).end())};
    };
    player->play();
    advance(9.9);
    EXPECT_EQ(window(), (std::pair<double, double>{0, 570}));
    advance(0.1);
    EXPECT_EQ(window(), (std::pair<double, double>{10, 580}));  // one target duration later
    advance(25);
    EXPECT_EQ(window(), (std::pair<double, double>{30, 600}));
    EXPECT_EQ(seconds(player->currentTime()), 570 + 35 - 1);  // data from 1 s on

    // Paused without the network, the window stands; allowed, it catches up.
    player->pause();
    advance(30);
    EXPECT_EQ(window(), (std::pair<double, double>{30, 600}));
    item->setCanUseNetworkResourcesForLiveStreamingWhilePaused(true);
    EXPECT_EQ(window(), (std::pair<double, double>{60, 630}));
    advance(10);
    EXPECT_EQ(window(), (std::pair<double, double>{70, 640}));

    // Faster than the stream: the head waits at the newest media.
    auto stalls = record(PlayerItem::PlaybackStalledNotification, item);
    player->setRate(2);
    advance(200);
    double head = seconds(player->currentTime());
    double newest = window().second + 3 * 10;
    EXPECT_LE(head, newest);
    EXPECT_GT(head, newest - 10);
    EXPECT_FALSE(stalls->empty());
}

}  // namespace
