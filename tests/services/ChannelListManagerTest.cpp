/*
 * Checks when a cached list of channel guides is fetched again, and what listeners hear about it.
 * A local HTTP server answers the channel and guide requests from a few fields that serve() and
 * serveFixed() set, while advance() moves the clock so that the 30-second ticks fall due.
 * fetches() wraps an action and tells whether it started a fetch, by comparing request and post
 * counts around it. It relies on the count that countPosts() keeps, so a test has to call that
 * first.
 */
#include "services/ChannelListManager.h"

#include "core/ChannelDO.h"
#include "core/EpgDO.h"

#include "net/HttpClient.h"

#include "ServiceTestFixture.h"

#include <mutex>
#include <string>
#include <vector>

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;

std::string jsonDate(base::Date d) {
    return "/Date(" + std::to_string(static_cast<long long>(d.timeIntervalSince1970() * 1000)) + "+0100)/";
}

// A now/next guide of the channel whose entries start at the given dates
// and last an hour each.
std::string guideJSON(const std::string& channelId, const std::vector<base::Date>& starts) {
    std::string entries;
    for (base::Date start : starts) {
        if (!entries.empty()) entries += ",";
        // The programme id is built from the start in whole seconds, so entries of one guide need
        // starts at least a second apart to be sure of different ids.
        entries += R"({"programId": "prog)" + std::to_string(static_cast<long long>(start.timeIntervalSince1970())) +
                   R"(", "title": "T", "actualStart": ")" + jsonDate(start) + R"(", "duration": "PT1H"})";
    }
    return R"({"channel": {"id": ")" + channelId + R"(", "title": ")" + channelId +
           R"(", "hasEpg": true}, "entries": [)" + entries + "]}";
}

// The same with starts in seconds from now.
std::string guideJSON(const std::string& channelId, const std::vector<double>& startsFromNow) {
    std::vector<base::Date> starts;
    for (double start : startsFromNow) starts.push_back(base::Date::now().addingTimeInterval(start));
    return guideJSON(channelId, starts);
}

std::shared_ptr<EpgDO> guide(const std::string& channelId, const std::vector<double>& starts) {
    return EpgDO::createFromDictionary(base::Value::parseJSON(guideJSON(channelId, starts)).value);
}

base::Value listOf(const std::vector<std::shared_ptr<EpgDO>>& guides) {
    base::Value array = base::Value::array();
    for (auto& g : guides) array.append(base::Value(g));
    return array;
}

class ChannelListManagerTest : public test::ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        // The handlers work out their answer at request time, so a later serve() changes what the
        // next request gets without registering them again.
        server.answer("/medium/radio/channels", [this](const TestHttpServer::Request&) { return answerFor(true); });
        server.answer("/medium/radio/nownextliveepg",
                      [this](const TestHttpServer::Request&) { return answerFor(false); });
    }
    void TearDown() override {
        // Listeners are keyed by the addresses of these members and their callbacks refer to the
        // fixture, so they have to be gone before it is destroyed. All three are removed whether
        // or not the test added them.
        ChannelListManager::removeListener(&first);
        ChannelListManager::removeListener(&second);
        ChannelListManager::removeListener(&counter);
        ServiceTest::TearDown();
    }

    // The service's answers: two channels, the first with three entries
    // whose last one starts at the given seconds from the time of the
    // request, or at a fixed date.
    Answer answerFor(bool channels) {
        // The test body changes these fields while requests may be in flight; the lock lets a
        // request see one complete setting rather than a mix of two.
        std::lock_guard lock(mu);
        if (failing) return Answer::withStatus(500);
        if (channels)
            return Answer::json(R"([{"id": "yox1", "title": "Yox 1", "hasEpg": true},
                                    {"id": "yox2", "title": "Yox 2", "hasEpg": true}])");
        const base::Date last = fixedLastStart ? *fixedLastStart : base::Date::now().addingTimeInterval(lastStart);
        // With lastStart at 600 the first guide starts at -6600, -3000 and 600 seconds from now,
        // the second at -3000 and 1200. The staleness rule passes over a guide of two entries, so
        // the first one decides.
        return Answer::json("[" + guideJSON("yox1", std::vector<base::Date>{last.addingTimeInterval(-7200),
                                                                           last.addingTimeInterval(-3600), last}) +
                            "," + guideJSON("yox2", std::vector<base::Date>{last.addingTimeInterval(-3600),
                                                                           last.addingTimeInterval(600)}) +
                            "]");
    }
    void serve(double lastStartFromNow, bool fail = false) {
        std::lock_guard lock(mu);
        lastStart = lastStartFromNow;
        // answerFor() prefers a fixed date over lastStart, so one left from serveFixed() would
        // hide the new setting.
        fixedLastStart.reset();
        failing = fail;
    }
    // The same answer at every request: the last entry starts at that date.
    void serveFixed(base::Date lastStartDate) {
        std::lock_guard lock(mu);
        fixedLastStart = lastStartDate;
        failing = false;
    }

    // Writes down what a listener hears: "list:<count>", "error" or "nothing".
    ChannelListManager::Selector recorder(std::vector<std::string>& heard) {
        // The callback keeps a reference to the vector, which must outlive its use by the
        // listener. The error is tested first, so a post carrying both would be written as
        // "error".
        return [&heard](const base::Notification& n) {
            if (BaseManager::isError(n.userInfo))
                heard.push_back("error");
            else if (auto data = BaseManager::data(n.userInfo); data.isArray())
                heard.push_back("list:" + std::to_string(data.size()));
            else
                heard.push_back("nothing");
        };
    }

    // Runs the action and tells whether it started a combined fetch; one
    // that started is waited for until its answer has been posted.
    bool fetches(const std::function<void()>& action, int line = __builtin_LINE()) {
        const auto requestsBefore = server.requestCount();
        // Counted before the action: a fetch that a tick starts may have
        // answered while the clock was still moving.
        const auto postsBefore = posts;
        action();
        // Two signs are needed: a request just started may not have reached the server yet, while
        // one already finished no longer counts as an active transfer.
        const bool started =
            net::HttpClient::shared()->activeTransferCount() > 0 || server.requestCount() > requestsBefore;
        if (!started) return false;
        EXPECT_TRUE(runUntil([&] { return posts > postsBefore; })) << "the fetch started at line " << line;
        // A combined fetch is one channel request plus one guide request; two fetches at once
        // would add four and fail here.
        EXPECT_EQ(server.requestCount(), requestsBefore + 2) << "one combined fetch, started at line " << line;
        return true;
    }

    // Counts every post on the token.
    void countPosts() {
        // A plain listener neither starts a fetch nor has the stored list posted again, so
        // counting does not disturb what is being counted.
        ChannelListManager::addPlainListener(&counter, [this](const base::Notification&) { ++posts; });
    }

    std::mutex mu;
    double lastStart = 600;  // fresh: the last entry starts in ten minutes
    std::optional<base::Date> fixedLastStart;
    bool failing = false;
    int posts = 0;
    // Only the addresses of these are used, as listener keys; the values stay 0.
    int first = 0, second = 0, counter = 0;
    std::vector<std::string> firstHeard, secondHeard;
};

TEST_F(ChannelListManagerTest, ALastEntryThatBeganSinceTheFetchMakesTheListDirty) {
    // An inactive application keeps shared() from fetching on creation, so no answer can overwrite
    // the lists set in the loop below.
    ChannelListManager::setApplicationActiveCheck([] { return false; });
    auto& manager = ChannelListManager::shared();
    struct Case {
        const char* name;
        base::Value list;
        double fetchedSecondsAgo;
        bool dirty;
    };
    auto channelOnly = base::Value::array();
    channelOnly.append(base::Value(ChannelDO::createFromDictionary(
        base::Value::parseJSON(R"({"id": "yox1", "title": "Yox 1"})").value)));
    // A list is dirty when it is absent, or when some guide of three entries has a last start
    // later than the fetch and not later than now. A start at -300 with a fetch at -600 meets
    // both; with a fetch at -300 it is not later than the fetch, and a start at 1 has not come
    // yet. The entry's end plays no part: one that began at -3601 and lasted an hour is over, but
    // still counts against a fetch at -7200.
    const std::vector<Case> cases = {
        {"three entries, the last began 5 minutes ago, fetched before", listOf({guide("yox1", {-7200, -3600, -300})}),
         600, true},
        {"three entries, the last began 5 minutes ago, fetched since", listOf({guide("yox1", {-7200, -3600, -300})}),
         60, false},
        {"fetched as the last entry began", listOf({guide("yox1", {-7200, -3600, -300})}), 300, false},
        {"two entries, the last began 5 minutes ago", listOf({guide("yox1", {-3600, -300})}), 600, false},
        {"three entries, the last starts exactly now", listOf({guide("yox1", {-7200, -3600, 0})}), 600, true},
        {"three entries, the last one is over, fetched before it began",
         listOf({guide("yox1", {-10800, -7200, -3600 - 1})}), 7200, true},
        {"three entries, the last one is over, fetched since it ended",
         listOf({guide("yox1", {-10800, -7200, -3600 - 1})}), 60, false},
        {"three entries, the last starts in a second", listOf({guide("yox1", {-7200, -3600, 1})}), 600, false},
        {"one stale guide among fresh ones",
         listOf({guide("yox1", {-3600, 600, 4200}), guide("yox2", {-7200, -3600, -60}), guide("yox3", {-60})}), 600,
         true},
        {"guides of fewer than three entries only", listOf({guide("yox1", {-60}), guide("yox2", {-7200, -60})}), 600,
         false},
        {"no guides at all", base::Value::array(), 600, false},
        {"plain channel records", channelOnly, 600, false},
        {"no list", base::Value(), 600, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager->setLatestData(c.list, now().addingTimeInterval(-c.fetchedSecondsAgo));
        EXPECT_EQ(manager->dataIsDirty(), c.dirty);
    }
}

TEST_F(ChannelListManagerTest, TheFirstListenerFetchesAtOnceAndTheTicksFollowEvery30Seconds) {
    // As at launch: the manager is made while the application is not active yet.
    bool active = false;
    // The lambda reads active by reference, so the assignment below reaches the manager without
    // installing a new check.
    ChannelListManager::setApplicationActiveCheck([&] { return active; });
    countPosts();
    EXPECT_FALSE(fetches([] { ChannelListManager::shared(); }));
    active = true;
    serve(15);  // stale at the next tick: the last entry begins 15 s after each fetch

    auto& manager = ChannelListManager::shared();
    EXPECT_TRUE(fetches([&] { manager->addListener(&first, recorder(firstHeard)); }));
    EXPECT_EQ(firstHeard, std::vector<std::string>{"list:2"});
    ASSERT_TRUE(manager->latestData().isArray());
    EXPECT_EQ(manager->getChannelFromLatestDataWithChannelId("yox2")->channelId(), "yox2");
    EXPECT_FALSE(manager->getChannelFromLatestDataWithChannelId("YOX2")) << "ids compare exactly";
    EXPECT_FALSE(fetches([&] { advance(29.9); }));
    // The tick at 30 seconds: the last entry began at 15, after the fetch at 0, so the list is
    // stale.
    EXPECT_TRUE(fetches([&] { advance(0.1); }));
    EXPECT_EQ(firstHeard.size(), 2u);

    // A second listener: the stored list at once, to both, and no request.
    advance(10);
    EXPECT_FALSE(fetches([&] { manager->addListener(&second, recorder(secondHeard)); }));
    EXPECT_EQ(secondHeard, std::vector<std::string>{"list:2"});
    EXPECT_EQ(firstHeard.size(), 3u);
    // Counted from the first fetch, the second listener arrives at 40 and moves the next tick from
    // 60 to 70. A timer left alone would have fetched at 60, since the entry begun at 45 had made
    // the list of 30 stale.
    EXPECT_FALSE(fetches([&] { advance(29.9); })) << "adding a listener re-armed the timer";
    EXPECT_TRUE(fetches([&] { advance(0.1); }));

    // A fresh list is left alone until its last entry begins.
    serve(45);
    EXPECT_TRUE(fetches([&] { manager->forceUpdate(); }));
    // Forced at 70, the list has a last entry that begins at 115: the tick at 100 finds it fresh,
    // the one at 130 stale.
    EXPECT_FALSE(fetches([&] { advance(30); }));
    EXPECT_TRUE(fetches([&] { advance(30); }));
    EXPECT_EQ(manager->timer()->fireDate(), now().addingTimeInterval(30));
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 1u) << "always exactly one pending tick";
}

TEST_F(ChannelListManagerTest, AListWhoseLastEntryBeganAfterItsFetchIsFetchedOnceThenLeftAlone) {
    countPosts();
    const base::Date lastStart = now().addingTimeInterval(45);
    // With serve() the last entry would move ahead at each request and go stale again and again; a
    // fixed date lets the same guide come back unchanged.
    serveFixed(lastStart);
    auto& manager = ChannelListManager::shared();
    ASSERT_TRUE(runUntil([&] { return posts == 1; })) << "made while active: fetches at once";

    EXPECT_FALSE(fetches([&] { advance(30); })) << "the last entry has not begun";
    // At 60 the start at 45 lies between the fetch at 0 and now. The new fetch date, 60, is past
    // that start, which is why the same guide no longer counts as stale afterwards.
    EXPECT_TRUE(fetches([&] { advance(30); })) << "it began after the fetch";
    EXPECT_EQ(manager->latestDataFetchDate(), now());

    // The service keeps answering the same guide, whose last entry goes on
    // and then ends: the list is what the service has, so nothing is
    // fetched again, tick after tick.
    const auto requests = server.requestCount();
    for (int tick = 0; tick < 10; ++tick) {
        SCOPED_TRACE(tick);
        EXPECT_FALSE(fetches([&] { advance(30); }));
    }
    // After ten ticks the clock stands at 360, so the difference is 45 - 360 = -315 and the
    // advance is 3345 seconds, to 3705: one minute past the entry's end at 3645.
    advance(lastStart.timeIntervalSince(now()) + 3600 + 60);
    EXPECT_LT(lastStart.addingTimeInterval(3600), now()) << "the last entry is over";
    EXPECT_EQ(server.requestCount(), requests);
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 1u) << "the ticks go on";

    // A fetch for another reason brings a guide with a later entry: that
    // one makes the list stale again once it begins.
    serveFixed(now().addingTimeInterval(40));
    EXPECT_TRUE(fetches([&] { manager->forceUpdate(); }));
    // Measured from the forced fetch, the new start is at 40: still ahead during the first 30
    // seconds, passed by 60. The fetch it causes is later than that start, so the last 30 seconds
    // stay quiet.
    EXPECT_FALSE(fetches([&] { advance(30); }));
    EXPECT_TRUE(fetches([&] { advance(30); }));
    EXPECT_FALSE(fetches([&] { advance(30); }));
}

TEST_F(ChannelListManagerTest, PausedBackgroundAndInactiveTicksFetchNothingButForceUpdateDoes) {
    bool active = true;
    ChannelListManager::setApplicationActiveCheck([&] { return active; });
    countPosts();
    serve(15);
    auto& manager = ChannelListManager::shared();
    // The first answer has to be in before the pause: without a stored list even a paused manager
    // fetches, and the next check would fail.
    ASSERT_TRUE(runUntil([&] { return posts == 1; })) << "made while active: fetches at once";

    manager->pauseUpdates();
    EXPECT_FALSE(fetches([&] { advance(30); })) << "paused, though stale";
    // Forcing goes past the pause but does not end it: the 45 seconds below make the new list
    // stale and still fetch nothing.
    EXPECT_TRUE(fetches([&] { manager->forceUpdate(); }));
    EXPECT_FALSE(fetches([&] { advance(45); }));
    EXPECT_FALSE(fetches([&] {
        // Resuming comes 45 seconds after the forced fetch; an unchanged 30-second schedule would
        // have ticked 15 seconds later, within the span checked here.
        manager->resumeUpdates();
        advance(29.9);
    })) << "resuming re-arms the timer";
    EXPECT_TRUE(fetches([&] { advance(0.1); }));

    active = false;  // in the background, or inactive
    // The list is stale from 15 seconds on, so over these ticks it is the inactive state that
    // holds the fetches back.
    EXPECT_FALSE(fetches([&] { advance(90); }));
    EXPECT_TRUE(fetches([&] { manager->forceUpdate(); })) << "whatever the application state";
    active = true;
    EXPECT_TRUE(fetches([&] { advance(30); }));
}

TEST_F(ChannelListManagerTest, WithoutAListEvenPausedTicksFetchWhileActive) {
    countPosts();
    serve(600, true);
    auto& manager = ChannelListManager::shared();
    manager->addListener(&first, recorder(firstHeard));
    // The listener is added before the loop has handled the first answer, so there is no list to
    // give it and its arrival starts a second fetch. It hears both errors.
    ASSERT_TRUE(runUntil([&] { return posts == 2; })) << "the start and the first listener";
    EXPECT_EQ(firstHeard, (std::vector<std::string>{"error", "error"}));
    EXPECT_TRUE(manager->latestData().isAbsent());
    manager->pauseUpdates();
    // A pause protects a list that exists. With none stored the tick fetches in spite of it, so a
    // failed start can recover.
    EXPECT_TRUE(fetches([&] { advance(30); }));

    ChannelListManager::setApplicationActiveCheck([] { return false; });
    EXPECT_FALSE(fetches([&] { advance(30); })) << "not in the background";
}

TEST_F(ChannelListManagerTest, AFailureKeepsTheListAndPostsTheError) {
    countPosts();
    serve(600);
    auto& manager = ChannelListManager::shared();
    ASSERT_TRUE(runUntil([&] { return posts == 1; }));
    manager->addListener(&first, recorder(firstHeard));
    EXPECT_EQ(firstHeard, std::vector<std::string>{"list:2"});

    serve(600, true);
    std::vector<std::string> errors;
    // Added plainly, this listener causes no repost of the stored list; firstHeard would otherwise
    // hold another "list:2" below.
    ChannelListManager::addPlainListener(&second, [&](const base::Notification& n) {
        if (auto e = BaseManager::error(n.userInfo)) errors.push_back(e->domain() + " " + std::to_string(e->code()));
    });
    EXPECT_TRUE(fetches([&] { manager->forceUpdate(); }));
    EXPECT_EQ(firstHeard, (std::vector<std::string>{"list:2", "error"}));
    // Both requests fail, but the combined fetch makes one post, hence one error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "HttpStatus 500") << "the error of the request that answered last";
    EXPECT_EQ(manager->latestData().size(), 2u);
    EXPECT_EQ(manager->getChannelFromLatestDataWithChannelId("yox1")->channelId(), "yox1");

    manager->forceListenersToUpdate();
    EXPECT_EQ(firstHeard.back(), "list:2") << "the good list is still what listeners get";
}

}  // namespace
}  // namespace radio
