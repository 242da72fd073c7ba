/*
 * Drives the live elements poller through starts, ticks, failures, pauses and channel changes,
 * with time moved by hand and answers coming over real HTTP. A start or a tick may send a request,
 * settle() lets its answer be handled and posted, and the timer's fire date then tells how far to
 * move the clock for the next tick. Tests must settle before they advance, or the next wait would
 * be planned without the answer. What the poller did is read from its posts, its timer and the
 * lines it writes to the console.
 */
#include "services/LiveElementsPollingManager.h"

#include "playback/PlayerContainer.h"
#include "playback/RadioPlayerController.h"

#include "core/LiveElementDO.h"

#include "media/PlayerItem.h"
#include "media/URLAsset.h"
#include "net/HttpClient.h"
#include "ui/Application.h"

#include "base/LaunchSettings.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

#include "support/LocalContentService.h"
#include "support/TestHttpServer.h"

#include <cmath>

namespace radio {
namespace {

// The poller on the content service and the virtual clock: each tick's
// request is real I/O that the test waits for before moving the clock on.
class LiveElementsPollingManagerTest : public test::LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        poller = LiveElementsPollingManager::shared();
        // The plain registration is used because listen() posts the current list again, which
        // would disturb the counts. A failed request must reach this listener as an empty list,
        // not as an error.
        posts = LiveElementsPollingManager::listenPlain([this](const base::Notification& n) {
            EXPECT_FALSE(LiveElementsPollingManager::isError(n.userInfo)) << "never an error";
            lastPost = LiveElementsPollingManager::data(n.userInfo);
            ++postCount;
        });
    }
    // The registration goes first, since its callback writes to members of this fixture.
    void TearDown() override {
        posts.reset();
        poller.reset();
        LocalContentServiceTest::TearDown();
    }

    // Counts the poller's own log lines, not what the server received. Clearing the console starts
    // the count over, so a number taken before a clear cannot be compared with one taken after it.
    static std::size_t requests() {
        std::size_t n = 0;
        for (const auto& line : base::SystemConsole::tail())
            n += line == "LiveElementsPollingManager calling fetchLiveElements - shouldUpdate";
        return n;
    }
    static std::size_t logged(const std::string& line) {
        const auto tail = base::SystemConsole::tail();
        return static_cast<std::size_t>(std::count(tail.begin(), tail.end(), line));
    }
    // Until every request sent has had its answer handled.
    void settle() {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(runUntil([] { return net::HttpClient::shared()->undeliveredTransferCount() == 0; }));
    }
    // Gives -1 when no tick is planned. Rounding to a millionth of a second lets tests compare
    // with whole numbers, as subtracting two dates may give 2.9999999 for a wait of 3.
    double nextTickIn() const {
        const auto& timer = poller->timer();
        return timer && timer->isValid() ? std::round((timer->fireDate().timeIntervalSince(now())) * 1e6) / 1e6 : -1;
    }
    // Runs the next tick and its request; the wait it had.
    double tick() {
        // Read before the clock moves, because the tick that runs plans the next one and replaces
        // the fire date.
        const double wait = nextTickIn();
        EXPECT_GT(wait, 0);
        advance(wait);
        settle();
        return wait;
    }
    // Ticks until the clock stands the given seconds after the test began.
    void runTo(double seconds) {
        while (nextTickIn() > 0 && elapsed() + nextTickIn() <= seconds) tick();
        // Covers the stretch in which no tick falls: with ticks at 4 and 19, runTo(10) runs the
        // one at 4 and then moves 6 s.
        advance(seconds - elapsed());
    }
    // How many of n decisions in a row send a request.
    int requestDecisions(int n) {
        // Asking is not free of effects: each shouldUpdate() call counts like a tick, so four
        // calls in the foreground use up one whole round while the clock stands still.
        int yes = 0;
        for (int i = 0; i < n; ++i) yes += poller->shouldUpdate();
        return yes;
    }
    static std::string startTimeOf(const base::Value& element) {
        return element.objectAs<LiveElementDO>()->startTime().value_or("");
    }

    std::shared_ptr<LiveElementsPollingManager> poller;
    base::ObserverToken posts;
    base::Value lastPost;
    int postCount = 0;
};

TEST_F(LiveElementsPollingManagerTest, TheRampWaitsOneThreeAndFiveSecondsAcrossARestart) {
    poller->startWithChannel("yox2");
    EXPECT_EQ(requests(), 1u) << "the start asks at once";
    settle();
    ASSERT_EQ(postCount, 1);
    ASSERT_GT(lastPost.size(), 1u);
    // The start times are compared as text, which gives the order in time as long as they share
    // one format and width.
    for (std::size_t i = 1; i < lastPost.size(); ++i)
        EXPECT_LE(startTimeOf(lastPost[i - 1]), startTimeOf(lastPost[i])) << "ascending by start";
    EXPECT_EQ(tick(), 1);
    EXPECT_EQ(requests(), 2u) << "the counter starts at 0";
    EXPECT_EQ(tick(), 3);
    EXPECT_EQ(requests(), 2u);
    EXPECT_EQ(nextTickIn(), 15) << "the newest element did not change";

    // Another channel: the ramp goes on where it stood.
    poller->startWithChannel("yox3");
    EXPECT_EQ(requests(), 3u);
    settle();
    // This is the third tick of the test but the first for the new channel, and it asks. The wait
    // follows the ramp, while the request follows the ticks since the start.
    EXPECT_EQ(tick(), 5);
    EXPECT_EQ(requests(), 4u);
    EXPECT_EQ(tick(), 5) << "the request at the tick before held no newest element yet";
    EXPECT_EQ(nextTickIn(), 15);
    poller->startWithChannel("yox2");
    EXPECT_EQ(nextTickIn(), 5) << "every later normal schedule waits 5 s";
}

TEST_F(LiveElementsPollingManagerTest, ARequestEveryFourthTickInTheForegroundAndEveryTenthInTheBackground) {
    // The newest element of the first edition's national channel lasts
    // until 173 s after the start: nothing is long over before 233 s.
    poller->startWithChannel("yox1");
    settle();
    std::vector<double> requestTimes;
    // Nine ticks reach 109 s: one at 1, one at 4 and seven more at steps of 15. The first, fifth
    // and ninth of them ask.
    for (int i = 0; i < 9; ++i) {
        const auto before = requests();
        tick();
        if (requests() > before) requestTimes.push_back(elapsed());
    }
    EXPECT_EQ(requestTimes, (std::vector<double>{1, 49, 109})) << "ticks at 1, 4, 19, 34, 49, ... 109";

    // A round is four decisions long, so four in a row hold one request wherever the counter
    // stands.
    EXPECT_EQ(requestDecisions(4), 1);
    ui::Application::shared()->enterBackground();
    EXPECT_EQ(requestDecisions(10), 1);
    EXPECT_EQ(requestDecisions(10), 1);

    // Paused and in the background, an unchanged list waits 180 s.
    tick();
    // The tick that just ran had been planned in the foreground; the background pace shows first
    // in the wait planned after it.
    EXPECT_EQ(nextTickIn(), 180);
    EXPECT_EQ(logged("scheduleDelayedUpdate background polling rate at 180s"), 1u);
}

TEST_F(LiveElementsPollingManagerTest, ANewestElementOverAMinuteAgoIsAskedForAtEveryTick) {
    poller->startWithChannel("yox1");
    settle();
    // 59 s after the newest element's end: only the counter asks.
    runTo(173 + 59);
    // At 232 s the newest element has been over for 59 s, just short of the minute.
    EXPECT_EQ(requestDecisions(4), 1);
    // 61 s after: every decision asks.
    runTo(173 + 61);
    EXPECT_EQ(requestDecisions(4), 4);
    // Taken after the decisions above, so that the difference comes from the two ticks alone.
    const auto before = requests();
    tick();
    tick();
    EXPECT_EQ(requests(), before + 2);
}

TEST_F(LiveElementsPollingManagerTest, AFailedRequestPublishesAnEmptyListAndSlowsBothSchedules) {
    poller->startWithChannel("yox2");
    settle();
    // Two ticks use up the 1 s and 3 s steps of the ramp, so the restart below plans the steady 5
    // s.
    tick();
    tick();
    layFault(R"({"path": "/channels/yox2/liveelements", "status": 503})");
    poller->startWithChannel("yox2");
    settle();
    EXPECT_TRUE(lastPost.isArray());
    EXPECT_EQ(lastPost.size(), 0u);
    // This flag is what tells a failure from a list that is really empty, since both are posted as
    // an array of size 0.
    EXPECT_TRUE(poller->nilDataReceived());
    EXPECT_EQ(tick(), 5) << "planned before the request failed";
    // Also in the foreground: 180 s while nothing plays ...
    EXPECT_EQ(nextTickIn(), 180);
    EXPECT_EQ(logged("scheduleUpdate background polling rate at 180s"), 1u);

    // ... and 60 s while the local player plays.
    auto controller = PlayerContainer::shared()->playerController();
    const std::string programme = service->url("/ondemand/SAMT202612011130/master.m3u8");
    controller->setURL(*net::URL::parse(programme), 0, true, {}, true, {});
    // The item is loaded over real I/O, so the loop has to run until the player holds the one for
    // this programme.
    ASSERT_TRUE(runUntil([&] {
        auto item = controller->currentPlayerItem();
        return item && item->asset()->url() == programme;
    }));
    advance(1.1);
    ASSERT_TRUE(controller->isPlaying());
    // The tick pending here was planned 180 s ahead before playback began. Playing does not move
    // it; the shorter wait is chosen when it has run.
    tick();
    EXPECT_EQ(nextTickIn(), 60);
    EXPECT_EQ(logged("scheduleUpdate background polling rate at 60s"), 1u);

    // Once the service answers again, the next request brings the list.
    base::SystemConsole::clear();
    net::HttpRequest clear(service->url("/control/faults"));
    clear.method = "DELETE";
    bool cleared = false;
    // The callback writes to a local variable, so the test must not go on to its end before the
    // answer has come.
    net::HttpClient::shared()->send(clear, [&](const net::HttpResult&) { cleared = true; });
    ASSERT_TRUE(runUntil([&] { return cleared; }));
    tick();
    EXPECT_GT(lastPost.size(), 0u);
    EXPECT_FALSE(poller->nilDataReceived());
}

TEST_F(LiveElementsPollingManagerTest, ANewListenerHearsOnlyLaterPostsWhileEarlierOnesHearTheListAgain) {
    poller->startWithChannel("yox2");
    settle();
    ASSERT_EQ(postCount, 1);
    int heard = 0;
    // The repeat is posted before the new listener is registered; the other order would make heard
    // 1 at once.
    auto later = poller->listen([&](const base::Notification&) { ++heard; });
    EXPECT_EQ(postCount, 2) << "the list again, to those already listening";
    EXPECT_EQ(heard, 0);
    tick();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(postCount, 3);

    // The plain registration posts nothing.
    auto plain = LiveElementsPollingManager::listenPlain([](const base::Notification&) {});
    EXPECT_EQ(postCount, 3);
}

TEST_F(LiveElementsPollingManagerTest, APauseOrASecondScheduleLeavesNoOtherTick) {
    poller->startWithChannel("yox2");
    settle();
    poller->pauseUpdates();
    EXPECT_TRUE(poller->latestData().isAbsent());
    EXPECT_EQ(nextTickIn(), -1);
    poller->update();  // a paused poller's tick does nothing
    EXPECT_EQ(nextTickIn(), -1);
    // Longer than the slowest wait of 180 s, so a timer that survived the pause would have fired
    // by now.
    advance(400);
    EXPECT_EQ(requests(), 1u);

    // Resumed, and scheduled once more: one tick, one request.
    poller->resumeUpdates();
    poller->scheduleUpdate();
    advance(5);
    settle();
    EXPECT_EQ(requests(), 2u);
    // A tick left over from the resume would have run earlier and left less than 5 s here.
    EXPECT_EQ(nextTickIn(), 5) << "one tick planned, from the tick that ran";
}

TEST_F(LiveElementsPollingManagerTest, AnAnswerForAChannelOrAPollingNoLongerFollowedIsDropped) {
    // The delay makes the yox2 answer come in last, the order in which it would replace the yox3
    // list if it were not dropped.
    layFault(R"({"path": "/channels/yox2/liveelements", "delay": 0.3})");
    poller->startWithChannel("yox2");
    poller->startWithChannel("yox3");
    settle();
    EXPECT_EQ(postCount, 1) << "only the answer for the channel followed";
    ASSERT_GT(poller->latestData().size(), 0u);
    EXPECT_EQ(poller->newestElement()->channelId(), "yox3");

    poller->startWithChannel("yox2");
    // Pausing before the loop runs leaves the request open, so its answer arrives at a poller that
    // has stopped.
    poller->pauseUpdates();
    settle();
    EXPECT_EQ(postCount, 1);
    EXPECT_TRUE(poller->latestData().isAbsent()) << "a paused poller keeps no list";
}

// ---- Answers of our own

class LiveElementsAnswersTest : public LiveElementsPollingManagerTest {
protected:
    void SetUp() override {
        LiveElementsPollingManagerTest::SetUp();
        // The content port now points at this test's own server. The poller and its registration
        // are released before the shared objects are reset, and both are taken anew afterwards,
        // because the old instance was made under the earlier setting.
        base::LaunchSettings::set("contentPort", std::to_string(server.port()));
        poller.reset();
        posts.reset();
        base::Shared::resetAll();
        LiveElementsPollingManagerTest::poller = LiveElementsPollingManager::shared();
        posts = LiveElementsPollingManager::listenPlain([this](const base::Notification& n) {
            lastPost = LiveElementsPollingManager::data(n.userInfo);
            ++postCount;
        });
    }
    static std::string element(const std::string& title, const std::string& start) {
        // A raw string ends at the first )" it meets, so the bracket after /Date( closes the
        // literal and is not part of the JSON. With start 1796209200000 the field reads
        // /Date(1796209200000+0100)/.
        return R"({"title": ")" + title + R"(", "channelId": "yox2", "startTime": "/Date()" + start +
               R"(+0100)/", "duration": "PT5M", "type": "Music"})";
    }
    test::TestHttpServer server;
};

TEST_F(LiveElementsAnswersTest, EqualStartsKeepTheServicesOrderAndAnAnswerWithoutAListCountsAsAFailure) {
    // In the answer's order A, B, C, D; the service hands them over last first.
    server.answer("/channels/yox2/liveelements",
                  test::TestHttpServer::Answer::json("[" + element("A", "1796209200000") + "," +
                                                     element("B", "1796209500000") + "," +
                                                     element("C", "1796209500000") + "," +
                                                     element("D", "1796208900000") + "]"));
    poller->startWithChannel("yox2");
    settle();
    ASSERT_EQ(lastPost.size(), 4u);
    // Last first gives D, C, B, A. Sorting by start puts D five minutes before A and A five
    // minutes before the other two; B and C start together and keep their reversed order, hence
    // DACB.
    std::string order;
    for (std::size_t i = 0; i < lastPost.size(); ++i) order += lastPost[i].objectAs<LiveElementDO>()->title().value_or("?");
    EXPECT_EQ(order, "DACB");
    EXPECT_FALSE(poller->nilDataReceived());

    // The first body is valid JSON but no array, the second cannot be parsed; both must end as an
    // empty list with the failure flag set.
    for (const char* body : {R"({"elements": []})", "not json"}) {
        SCOPED_TRACE(body);
        server.answer("/channels/yox2/liveelements", test::TestHttpServer::Answer::json(body));
        poller->startWithChannel("yox2");
        settle();
        EXPECT_TRUE(lastPost.isArray());
        EXPECT_EQ(lastPost.size(), 0u);
        EXPECT_TRUE(poller->nilDataReceived());
    }
    // An empty list is no failure.
    server.answer("/channels/yox2/liveelements", test::TestHttpServer::Answer::json("[]"));
    poller->startWithChannel("yox2");
    settle();
    EXPECT_EQ(lastPost.size(), 0u);
    EXPECT_FALSE(poller->nilDataReceived());
    // Two failures came just before, so this also shows that they do not slow down a polling
    // started afresh.
    EXPECT_LE(nextTickIn(), 5) << "no slow schedule after an empty list";
}

}  // namespace
}  // namespace radio
