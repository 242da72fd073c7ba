/*
 * Drives the shared PlayQueueManager with guides, live elements and a clock the tests advance, and
 * checks the items it posts. SetUp registers an observer that collects posted items; cases call
 * follow() to lay in a guide and start the channel, then feed() to hand over live elements, and
 * watch the collection grow. Positions are seconds from the live start, which lies 60 s behind the
 * clock, so listening begins at 0. A second fixture adds a scrub bar and checks the waveform parts
 * that the same re-evaluation shifts. The last case takes its data from the local content service
 * instead.
 */
#include "services/PlayQueueManager.h"

#include "pages/players/ChannelScrubBarView.h"
#include "pages/players/WaveformGenerator.h"
#include "pages/players/WaveformLayerGenerator.h"
#include "playback/PlayerContainer.h"
#include "playback/RadioPlayerController.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/EpgEntryDO.h"
#include "core/LiveElementDO.h"
#include "core/PlayQueueDO.h"
#include "core/YoxTools.h"
#include "services/ChannelListManager.h"
#include "services/ErrorPayload.h"
#include "services/LiveElementsPollingManager.h"

#include "media/PlayerItem.h"
#include "media/URLAsset.h"
#include "net/HttpClient.h"
#include "ui/Application.h"

#include "base/RunLoop.h"
#include "base/SystemConsole.h"

#include "support/LocalContentService.h"

#include <cmath>
#include <cstdio>

namespace radio {
namespace {

// A live scrub bar that counts its redraws.
class CountingScrubBar : public ChannelScrubBarView {
public:
    void updateScrubBar() override { ++updates; }
    int updates = 0;
};

// The aggregator following a channel. Most cases hand it sources of their
// own: a channel list laid into the channel list manager, whose updates are
// paused, and live elements given to its listener, with the poller paused
// so that the service's answer is dropped.
class PlayQueueManagerTest : public test::LocalContentServiceTest {
protected:
    static constexpr double kLiveStreamStart = kStartTime - 60;  // the listening position at the start

    // The settle() before pauseUpdates() lets transfers already under way deliver, so that no late
    // answer replaces a guide laid in by a test. The observer comes last; counts such as one item
    // after follow() depend on nothing having been posted to it before.
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        auto& app = ui::Application::shared();
        app->enterForeground();
        app->becomeActive();
        queue = PlayQueueManager::shared();
        channels = ChannelListManager::shared();
        settle();
        channels->pauseUpdates();
        posts = PlayQueueManager::listenPlain([this](const base::Notification& n) {
            auto item = PlayQueueManager::data(n.userInfo).objectAs<PlayQueueDO>();
            EXPECT_TRUE(item) << "one PlayQueueDO a post";
            items.push_back(item);
        });
    }
    // The token goes first, because its callback captures this and appends to items.
    void TearDown() override {
        posts.reset();
        queue.reset();
        channels.reset();
        LocalContentServiceTest::TearDown();
    }

    // A failed ASSERT_TRUE leaves this helper alone and not the calling test, which is marked as
    // failed but runs on.
    void settle() {
        ASSERT_TRUE(runUntil([] { return net::HttpClient::shared()->undeliveredTransferCount() == 0; }));
    }
    static base::Date at(double secondsFromLiveStart) { return base::Date(kLiveStreamStart + secondsFromLiveStart); }
    static std::string jsonDate(base::Date date) {
        char text[64];
        std::snprintf(text, sizeof text, "/Date(%lld+0100)/", std::llround(date.timeIntervalSince1970() * 1000));
        return text;
    }
    static std::string iso(int seconds) { return "PT" + std::to_string(seconds) + "S"; }
    static base::Value image(const std::string& url) {
        return base::Dictionary{{"webImages", base::Array{base::Dictionary{{"pixelWidth", 960}, {"imageUrl", url}}}}};
    }
    struct Entry {
        std::string title;
        double from;  // seconds from the live start
        int seconds;
    };
    static base::Value guide(const std::string& channelId, const std::vector<Entry>& entries) {
        base::Array list;
        for (const auto& e : entries)
            list.push_back(base::Dictionary{{"title", e.title},
                                            {"actualStart", jsonDate(at(e.from))},
                                            {"duration", iso(e.seconds)},
                                            {"image", image("http://img/" + e.title)}});
        base::Value channel = base::Dictionary{{"id", channelId},
                                               {"title", "Kanal " + channelId},
                                               {"illustration", base::Array{image("http://img/logo-" + channelId)}}};
        return base::Value(EpgDO::createFromDictionary(base::Dictionary{{"channel", channel}, {"entries", list}}));
    }
    // A negative start is usual: an element at -200 lasting 300 s covers -200 to 100 and is
    // therefore running when listening begins.
    static std::shared_ptr<LiveElementDO> element(const std::string& channelId, const std::string& title, double from,
                                                  int seconds, bool music = true) {
        return LiveElementDO::createFromDictionary(base::Dictionary{{"title", title},
                                                                    {"channelId", channelId},
                                                                    {"programId", "P1"},
                                                                    {"startTime", jsonDate(at(from))},
                                                                    {"duration", iso(seconds)},
                                                                    {"type", music ? "Music" : "Program"}});
    }
    // Follows the channel with these guides, the service's live elements dropped.
    void follow(const std::string& channelId, base::Array guides) {
        // The guide has to be in place first, since starting the channel already evaluates what is
        // on air. The poller is paused after the start, because the start sets it asking, and
        // settle() then waits out the request already sent.
        channels->setLatestData(base::Value(std::move(guides)));
        queue->playerStartedPlayingChannel(channelId);
        LiveElementsPollingManager::shared()->pauseUpdates();
        settle();
    }
    // Calls the listener directly, so no run loop turn is needed before the result is checked. A
    // new list takes the place of the former: once two elements at -100 are fed, an earlier one at
    // -200 no longer wins.
    void feed(const std::vector<std::shared_ptr<LiveElementDO>>& elements) {
        base::Value list = base::Value::array();
        for (const auto& e : elements) list.append(base::Value(e));
        base::Notification n;
        n.userInfo = base::Dictionary{{"data", list}};
        queue->liveElementsUpdated(n);
    }
    // Seconds until the timer fires, or -1 without a valid timer. Rounding to a millionth absorbs
    // what is lost in subtracting two large dates, so that tests can compare with 3 and 9 exactly.
    double nextAlertIn() const {
        const auto& timer = queue->timer();
        return timer && timer->isValid() ? std::round(timer->fireDate().timeIntervalSince(now()) * 1e6) / 1e6 : -1;
    }
    static std::optional<std::string> titleOf(const std::shared_ptr<EpgEntryDO>& entry) {
        return entry ? entry->title() : std::nullopt;
    }

    std::shared_ptr<PlayQueueManager> queue;
    std::shared_ptr<ChannelListManager> channels;
    base::ObserverToken posts;
    std::vector<std::shared_ptr<PlayQueueDO>> items;
};

TEST_F(PlayQueueManagerTest, AnEntryIsOnAirStrictlyBetweenItsStartAndEnd) {
    follow("yox2", {guide("yox2", {{"Formiddag", 0, 3600}})});
    struct Case {
        double at;
        bool onAir;
    };
    // Asks for four positions without moving the clock. Both ends are excluded: 0 and 3600 give
    // nothing, 1 and 3599 give the entry.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{3599, true}, Case{3600, false}})
        EXPECT_EQ(titleOf(queue->currentEntryWithNowDate(at(c.at))).has_value(), c.onAir) << c.at;

    // At the start itself: a smaller item, with the channel's logo.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FALSE(items.back()->programTitle());
    EXPECT_FALSE(items.back()->programActualStart());
    EXPECT_FALSE(items.back()->programDuration());
    EXPECT_EQ(items.back()->durationString(), "");
    EXPECT_EQ(items.back()->imageUrl(), "http://img/logo-yox2");
    EXPECT_FALSE(items.back()->liveElement());

    // The entry is on air from here, but the timer is not due until 3 s, so the re-evaluation is
    // called by hand.
    advance(1);
    queue->alert();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.back()->programTitle(), "Formiddag");
    EXPECT_EQ(items.back()->programActualStart(), jsonDate(at(0)));
    EXPECT_EQ(items.back()->programDuration(), "PT3600S");
    // The live start is 60 s before the fixture's 12:00, hence 11:59, and 3600 s more make 12:59.
    EXPECT_EQ(items.back()->durationString(), "11:59 - 12:59");
    EXPECT_EQ(items.back()->imageUrl(), "http://img/Formiddag");
}

TEST_F(PlayQueueManagerTest, OfOverlappingEntriesTheLastInTheGuideAndOfElementsTheEarliestStartWins) {
    // Both entries cover position 0, from -600 to 3000 and from -300 to 3300. With the list
    // reversed the other one wins, although it starts earlier, so the place in the list decides
    // and not the start time.
    follow("yox2", {guide("yox2", {{"Først", -600, 3600}, {"Siden", -300, 3600}})});
    EXPECT_EQ(queue->currentProgramTitle(), "Siden");
    channels->setLatestData(base::Value(base::Array{guide("yox2", {{"Siden", -300, 3600}, {"Først", -600, 3600}})}));
    queue->playerStartedPlayingChannel("yox2");
    LiveElementsPollingManager::shared()->pauseUpdates();
    EXPECT_EQ(queue->currentProgramTitle(), "Først");

    feed({element("yox2", "Tidlig", -200, 300), element("yox2", "Sen", -100, 300)});
    ASSERT_TRUE(queue->currentLiveElement());
    EXPECT_EQ(queue->currentLiveElement()->title(), "Tidlig");
    feed({element("yox2", "Første", -100, 300), element("yox2", "Andre", -100, 300)});
    EXPECT_EQ(queue->currentLiveElement()->title(), "Første") << "of equal starts, the one listed first";
    EXPECT_EQ(items.back()->liveElement()->title(), "Første");
}

TEST_F(PlayQueueManagerTest, TheListeningPositionFallsBackWhileTheLivePlayerIsPaused) {
    auto controller = PlayerContainer::shared()->playerController();
    const std::string live = service->url("/live/yox2/master.m3u8");
    controller->setURL(*net::URL::parse(live), 0, true, {}, false, {});
    // The player item may come later than setURL() returns, and a pause before then would not be a
    // pause of the live stream.
    ASSERT_TRUE(runUntil([&] {
        auto item = controller->currentPlayerItem();
        return item && item->asset()->url() == live;
    }));
    advance(1.1);
    controller->pause();
    advance(120);
    // The 60 s the live stream lags and the 120 s spent paused make 180. The 1.1 s played before
    // the pause add nothing, as the position kept pace with the clock. The fullscreen offset of
    // -300 comes on top: 180 + 300 = 480.
    EXPECT_NEAR(queue->now().timeIntervalSince1970(), now().timeIntervalSince1970() - 180, 1e-3);
    PlayerContainer::shared()->setFullscreenPlayerOffset(-300);
    EXPECT_NEAR(queue->now().timeIntervalSince1970(), now().timeIntervalSince1970() - 480, 1e-3);
}

TEST_F(PlayQueueManagerTest, AnUnchangedItemIsNotPostedAgainUnlessAListenerComes) {
    follow("yox2", {guide("yox2", {{"Formiddag", -100, 3600}})});
    ASSERT_EQ(items.size(), 1u);
    queue->alert();
    advance(3);  // the timer's own re-evaluation
    EXPECT_EQ(items.size(), 1u);

    int heard = 0;
    // Listening makes the manager post the current item again to all observers, so the fixture's
    // own one collects a second, equal item.
    auto listener = queue->listen([&](const base::Notification&) { ++heard; });
    EXPECT_EQ(heard, 1) << "the new listener hears the item at once";
    EXPECT_EQ(items.size(), 2u) << "and so does everyone else";
    EXPECT_TRUE(items[0]->isEqualTo(items[1]));
}

TEST_F(PlayQueueManagerTest, LiveElementsOfAnotherChannelSuppressThePostLetterCaseAside) {
    follow("yox2", {guide("yox2", {{"Formiddag", -100, 3600}})});
    const auto before = items.size();
    feed({element("YOX2", "Store bokstaver", -50, 300)});
    ASSERT_EQ(items.size(), before + 1);
    EXPECT_EQ(items.back()->liveElement()->title(), "Store bokstaver");

    // While the elements held belong to another channel, the post is withheld altogether instead
    // of going out without a live element. The next list for the right channel ends this, so the
    // two feeds together add one item.
    feed({element("yox3", "Annen kanal", -50, 300)});
    queue->alertListerersForced(true);
    EXPECT_EQ(items.size(), before + 1) << "not even a forced re-evaluation posts";
    feed({element("yox2", "Tilbake", -40, 300)});
    EXPECT_EQ(items.size(), before + 2);

    // A failed source changes nothing and says so.
    base::Notification failed;
    // The error travels under the same key as a list would, so the listener has to tell the two
    // apart.
    failed.userInfo = base::Dictionary{{"data", ErrorPayload::valueFor(base::Error::make("net", 1, "nede"))}};
    queue->liveElementsUpdated(failed);
    EXPECT_EQ(items.size(), before + 2);
    EXPECT_TRUE(base::SystemConsole::contains("live elements failed"));
}

TEST_F(PlayQueueManagerTest, ItReEvaluatesEveryThreeSecondsAndEveryNineInTheBackground) {
    follow("yox2", {guide("yox2", {{"Formiddag", 0, 3600}})});
    EXPECT_EQ(nextAlertIn(), 3);
    advance(3);
    ASSERT_EQ(items.size(), 2u) << "at 3 s the entry is on air";
    EXPECT_EQ(nextAlertIn(), 3);
    // The timer already armed for 3 s stays as it is. It fires once more after 3 s, and that
    // re-evaluation picks the interval of 9 s.
    ui::Application::shared()->enterBackground();
    advance(3);
    EXPECT_EQ(nextAlertIn(), 9);
    advance(9);
    EXPECT_EQ(nextAlertIn(), 9);

    queue->stopUpdates();
    EXPECT_EQ(nextAlertIn(), -1);
    EXPECT_FALSE(LiveElementsPollingManager::shared()->automaticUpdateEnabled());
    advance(60);
    const auto stopped = items.size();
    channels->forceListenersToUpdate();
    EXPECT_EQ(items.size(), stopped) << "it no longer follows the channel list";
    // The app is still in the background, hence 9 s and not 3.
    auto listener = queue->listen([](const base::Notification&) {});
    EXPECT_EQ(nextAlertIn(), 9) << "a new listener re-arms it";
}

// ---- The waveform parts of the live buffer

class PlayQueueWaveformTest : public PlayQueueManagerTest {
protected:
    // The span and the bar width are set before follow(), whose re-evaluation may already need
    // them. The bar is made here but not exposed, so that a test can decide when the manager finds
    // it.
    void SetUp() override {
        PlayQueueManagerTest::SetUp();
        auto& container = PlayerContainer::shared();
        container->setCurrentChannel(ChannelDO::createFromDictionary(base::Dictionary{{"id", "yox2"}}));
        container->setChannelStartIndex(3000);
        container->setChannelBarWidth(600);
        bar = ui::View::make<CountingScrubBar>(gfx::Rect(0, 0, 320, 40));
        follow("yox2", {guide("yox2", {{"Formiddag", -1000, 3600}})});
    }
    // The speech run of that many values whose tail the shift appended, if any.
    static bool appendedFromSomeRun(const std::vector<float>& tail, std::int64_t k) {
        // The seed used is not known here, so a thousand are tried; one outside 0 to 999 would go
        // unfound. The tail is the last k values of the run read backwards: with k = 6 the run has
        // 26 values, and tail[0] to tail[5] are compared with run[25] down to run[20]. Exact
        // equality works because the same generator makes both.
        for (std::int32_t seed = 0; seed < 1000; ++seed) {
            auto run = WaveformGenerator::speechAmplitudes(k + 20, seed);
            bool same = true;
            for (std::int64_t i = 0; i < k && same; ++i) same = tail[static_cast<std::size_t>(i)] == run[static_cast<std::size_t>(k + 19 - i)];
            if (same) return true;
        }
        return false;
    }
    std::shared_ptr<CountingScrubBar> bar;
};

TEST_F(PlayQueueWaveformTest, BuiltOnceTheLiveElementsAreThereThenShiftedAtTheNewestEnd) {
    const std::vector<std::shared_ptr<LiveElementDO>> elements{element("yox2", "Tale", -2000, 4000, false)};
    feed(elements);
    EXPECT_TRUE(queue->liveBufferWaveForms().empty()) << "no live scrub bar yet";
    // The same list is fed again after the bar is exposed, since elements that came before it
    // built nothing.
    ChannelScrubBarView::exposeInstance(bar);
    feed(elements);
    const auto built = queue->liveBufferWaveForms();
    ASSERT_EQ(built.size(), 60u);
    EXPECT_EQ(built, WaveformLayerGenerator::waveFormsForLiveElements(elements));
    EXPECT_EQ(queue->lastUpdatedWaveFormsDate(), YoxTools::liveStreamNow());
    EXPECT_EQ(bar->updates, 1);

    // Dated at the live stream's now: the next re-evaluation counts 60 s.
    queue->alert();
    const auto shifted = queue->liveBufferWaveForms();
    ASSERT_EQ(shifted.size(), 60u);
    // A part stands for ten seconds, so 60 s push out the 6 oldest at the front: values 6 to 59
    // become 0 to 53, and 54 to 59 are new.
    EXPECT_EQ(std::vector<float>(shifted.begin(), shifted.begin() + 54), std::vector<float>(built.begin() + 6, built.end()));
    EXPECT_TRUE(appendedFromSomeRun(std::vector<float>(shifted.begin() + 54, shifted.end()), 6));
    EXPECT_EQ(queue->lastUpdatedWaveFormsDate(), now());
    EXPECT_EQ(bar->updates, 2);

    // 25 s later: two parts.
    advance(25);
    queue->alert();
    // Two whole parts fit in 25 s and the remaining 5 s add none, so 58 of the 60 values are kept.
    EXPECT_EQ(std::vector<float>(queue->liveBufferWaveForms().begin(), queue->liveBufferWaveForms().begin() + 58),
              std::vector<float>(shifted.begin() + 2, shifted.end()));

    // In the background, or without a live channel's scrub bar, nothing changes.
    const auto kept = queue->liveBufferWaveForms();
    ui::Application::shared()->enterBackground();
    advance(30);
    queue->alert();
    EXPECT_EQ(queue->liveBufferWaveForms(), kept);
}

TEST_F(PlayQueueWaveformTest, ARunShorterThanTheShiftNeedsShiftsNothing) {
    ChannelScrubBarView::exposeInstance(bar);
    feed({element("yox2", "Tale", -2000, 4000, false)});
    const auto built = queue->liveBufferWaveForms();
    ASSERT_EQ(built.size(), 60u);
    // A span of 250 s caps every run at 25 values: a shift of 10 needs 30.
    PlayerContainer::shared()->setChannelStartIndex(250);
    queue->setLastUpdatedWaveFormsDate(now().addingTimeInterval(-100));
    queue->alert();
    EXPECT_EQ(queue->liveBufferWaveForms(), built);
    // The date moves on although nothing was shifted, so the 100 s passed over are not made up at
    // the next re-evaluation.
    EXPECT_EQ(queue->lastUpdatedWaveFormsDate(), now());

    // Fewer than 20 parts: the whole count is shifted, the length kept.
    PlayerContainer::shared()->setChannelStartIndex(3000);
    // With 30 s to make up, three of the five values leave, the two kept come first and three new
    // ones follow, taken from a run of 23.
    queue->setLiveBufferWaveForms(std::vector<float>(5, 0.25f));
    queue->setLastUpdatedWaveFormsDate(now().addingTimeInterval(-30));
    queue->alert();
    ASSERT_EQ(queue->liveBufferWaveForms().size(), 5u);
    EXPECT_TRUE(appendedFromSomeRun(std::vector<float>(queue->liveBufferWaveForms().begin() + 2,
                                                       queue->liveBufferWaveForms().end()),
                                    3));
}

// ---- On the content service

TEST_F(PlayQueueManagerTest, FollowingAChannelPostsItsProgrammeAndThenWhatIsOnAir) {
    // Nothing is laid in here and the poller stays on. SetUp paused the channel list only after
    // its transfers were delivered, so the service's list is already held and the first item is
    // there when this call returns.
    queue->playerStartedPlayingChannel("yox2");
    ASSERT_FALSE(items.empty()) << "the channel list held answers at once";
    EXPECT_TRUE(items.back()->programTitle());
    EXPECT_EQ(items.back()->programTitle(), queue->currentProgramTitle());
    EXPECT_FALSE(items.back()->durationString().value_or("").empty());
    EXPECT_TRUE(items.back()->imageUrl());
    EXPECT_FALSE(items.back()->liveElement()) << "no live elements yet";
    const auto before = items.size();
    settle();
    ASSERT_EQ(items.size(), before + 1);
    ASSERT_TRUE(items.back()->liveElement());
    EXPECT_EQ(items.back()->liveElement()->channelId(), "yox2");
    EXPECT_EQ(items.back()->liveElement()->title(), queue->currentLiveElement()->title());
}

}  // namespace
}  // namespace radio
