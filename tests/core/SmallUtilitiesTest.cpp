/*
 * Covers the small helpers for queues, the log, the system version and text. Timing tests use the
 * fixture's own clock: elapsed() reads it and advance() moves it and runs what has fallen due, so
 * no real waiting is involved. Tests with real worker threads use runUntil() instead, which keeps
 * the main loop turning until a condition holds. The workers wake that loop after changing the
 * state it waits for.
 */
#include "core/DispatchHelpers.h"
#include "core/FileURLString.h"
#include "core/OsVersionManager.h"
#include "core/OvUtilLib.h"
#include "core/PointerString.h"
#include "core/SystemLog.h"
#include "core/YoxRadio.h"

#include "base/LaunchSettings.h"
#include "base/RunLoop.h"

#include "support/RadioTest.h"

#include <atomic>
#include <thread>

namespace radio {
namespace {

class SmallUtilitiesTest : public test::RadioTest {};

TEST_F(SmallUtilitiesTest, RunOnMainQueueAfterDelayHonoursFractions) {
    std::vector<double> ran;
    runOnMainQueueAfterDelay([&] { ran.push_back(elapsed()); }, 0.7);
    // Just short of the delay. Cutting 0.7 to whole seconds would have run the block at 0 and
    // filled the list already.
    advance(0.69);
    EXPECT_TRUE(ran.empty());
    advance(0.01);
    EXPECT_EQ(ran, std::vector<double>{0.7});
}

TEST_F(SmallUtilitiesTest, RunRepeatedlyCutsToWholeSecondsAndStops) {
    std::vector<double> runs;
    runRepeatedly(base::DispatchQueue::main(), [&](bool& stop) {
        runs.push_back(elapsed());
        if (runs.size() == 3) stop = true;
    }, 1.5, 2.9);
    // The start 1.5 is cut to 1 and the interval 2.9 to 2, which gives runs at 1, 3 and 5 seconds.
    // The third run sets stop, so the rest of the 30 seconds adds nothing.
    advance(30);
    EXPECT_EQ(runs, (std::vector<double>{1, 3, 5}));
}

TEST_F(SmallUtilitiesTest, RunRepeatedlyWithASubSecondIntervalDoesNotSpin) {
    int runs = 0;
    // 0.25 would be cut to 0 and repeat without time passing, so the interval is raised to one
    // second. The limit of 1000 ends a runaway loop, letting the test fail instead of hang.
    runRepeatedly(base::DispatchQueue::main(), [&](bool& stop) { stop = ++runs >= 1000; }, 0, 0.25);
    advance(5.5);
    EXPECT_EQ(runs, 6);  // 0, 1, ..., 5 s
}

TEST_F(SmallUtilitiesTest, MainThreadHelpers) {
    bool ran = false;
    // Called on the main thread, both helpers run the block before returning. Queueing it and
    // waiting here would block the very thread that has to run it.
    runOnMainThreadSync([&] { ran = true; });
    EXPECT_TRUE(ran);
    ran = false;
    runOnMainThreadAsync([&] { ran = true; });
    EXPECT_TRUE(ran);

    std::atomic<bool> syncDone{false};
    bool ranOnMain = false;
    std::thread worker([&] {
        runOnMainThreadSync([&] { ranOnMain = base::RunLoop::isMainThread(); });
        syncDone = true;
        base::RunLoop::main().wake();
    });
    // The worker is blocked until the main thread runs its block, so the loop must turn before
    // join(). Joining first would leave both threads waiting for each other.
    EXPECT_TRUE(runUntil([&] { return syncDone.load(); }));
    worker.join();
    EXPECT_TRUE(ranOnMain);

    bool queued = false;
    // Unlike runOnMainThreadAsync(), this one queues even when called on the main thread, so the
    // block waits for the next turn of the loop. advance(0) gives that turn without moving the
    // clock.
    runOnMainQueue([&] { queued = true; });
    EXPECT_FALSE(queued);
    advance(0);
    EXPECT_TRUE(queued);
}

TEST_F(SmallUtilitiesTest, WorkerQueuesRunOffTheMainThread) {
    // Atomic because blocks on four queues may raise it at the same time. A block that ran on the
    // main thread would not be counted, and the wait for 4 would fail.
    std::atomic<int> offMain{0};
    for (auto* q : {&highPriorityQueue(), &defaultPriorityQueue(), &lowPriorityQueue(), &backgroundQueue()})
        q->async([&] {
            if (!base::RunLoop::isMainThread()) ++offMain;
            base::RunLoop::main().wake();
        });
    EXPECT_TRUE(runUntil([&] { return offMain.load() == 4; }));
    EXPECT_FALSE(isQueueIdle(base::DispatchQueue::main()));  // the marker cannot run while we wait
}

TEST_F(SmallUtilitiesTest, ReleaseLaterKeepsTheObjectFor100Milliseconds) {
    auto object = std::make_shared<int>(1);
    std::weak_ptr<int> watch = object;
    // Moved, not copied: a strong reference left in the test would keep the object alive, and the
    // last expectation could not hold. It is still there at 0.09 s and gone at 0.11 s.
    releaseLaterOnMainQueue(std::move(object));
    advance(0.09);
    EXPECT_FALSE(watch.expired());
    advance(0.02);
    EXPECT_TRUE(watch.expired());
}

TEST_F(SmallUtilitiesTest, LatchedTestStaysTrueOnceTrue) {
    int calls = 0;
    bool answer = false;
    auto t = latchedTest([&] {
        ++calls;
        return answer;
    });
    EXPECT_FALSE(t());
    answer = true;
    EXPECT_TRUE(t());
    answer = false;
    EXPECT_TRUE(t());
    // Three questions but two calls: once the test has answered true, the stored answer is used
    // and the block is not asked again.
    EXPECT_EQ(calls, 2);
    // An empty test is accepted and answers false.
    EXPECT_FALSE(latchedTest(nullptr)());
}

TEST_F(SmallUtilitiesTest, SystemLogKeepsNothing) {
    SystemLog::shared()->logIncident("http://example/?APIKey=secret");
    SystemLog::shared()->logIncident("player state");
    EXPECT_EQ(SystemLog::shared()->getLog(), "");
    EXPECT_EQ(SystemLog::shared()->formatter(), "HH:mm");
    EXPECT_EQ(SystemLog::shared().get(), SystemLog::shared().get());
}

TEST_F(SmallUtilitiesTest, OsVersionOneDigit) {
    struct Case {
        const char* text;
        int value;
    };
    // Major times ten plus minor, with further parts ignored: "10.3.2" gives 10 * 10 + 3 = 103. A
    // missing minor counts as 0, so "9" gives 90, and empty text gives 0.
    for (auto c : {Case{"10.3.2", 103}, Case{"9", 90}, Case{"8.0", 80}, Case{"17.4", 174}, Case{"", 0}})
        EXPECT_EQ(OsVersionManager::versionOneDigitFromText(c.text), c.value) << c.text;
    base::LaunchSettings::set("systemVersion", "8.0");
    EXPECT_EQ(OsVersionManager::osVersionOneDigit(), 80);
    base::LaunchSettings::set("systemVersion", "12.0");
    EXPECT_EQ(OsVersionManager::osVersionOneDigit(), 80);  // read once
}

TEST_F(SmallUtilitiesTest, FileURLStringDefaultErrorAndPointerString) {
    EXPECT_FALSE(FileURLString::isFileURLString("https://x/y.png"));
    EXPECT_FALSE(FileURLString::isFileURLString("http://x"));
    // Only the web addresses above are refused. A plain path needs no file scheme, and even the
    // empty text counts as a file.
    EXPECT_TRUE(FileURLString::isFileURLString("/var/mobile/image.png"));
    EXPECT_TRUE(FileURLString::isFileURLString(""));
    EXPECT_EQ(YoxRadio::defaultError().get(), YoxRadio::defaultError().get());
    EXPECT_EQ(YoxRadio::defaultError()->domain(), "");
    EXPECT_EQ(YoxRadio::defaultError()->code(), 0);
    int x;
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // "0x".
    EXPECT_EQ(pointerString(&x).rfind("0x", 0), 0u);
}

TEST_F(SmallUtilitiesTest, ArrayAndTextOperations) {
    base::Value a = base::Value::array();
    // push and unShift return the new length. The array goes [1], [1,2], [0,1,2]; pop then takes 2
    // from the end and shift takes 0 from the front, leaving [1] for the searches.
    EXPECT_EQ(OvUtilLib::push(a, 1), 1u);
    EXPECT_EQ(OvUtilLib::push(a, 2), 2u);
    EXPECT_EQ(OvUtilLib::unShift(a, 0), 3u);
    EXPECT_EQ(OvUtilLib::pop(a), base::Value(2));
    EXPECT_EQ(OvUtilLib::shift(a), base::Value(0));
    EXPECT_EQ(OvUtilLib::objectPassingTest(a, [](auto& v) { return v.integerValue() == 1; }), base::Value(1));
    EXPECT_TRUE(OvUtilLib::objectPassingTest(a, [](auto& v) { return false; }).isAbsent());
    OvUtilLib::pop(a);
    // Taking from an empty array gives an absent value at either end.
    EXPECT_TRUE(OvUtilLib::pop(a).isAbsent());
    EXPECT_TRUE(OvUtilLib::shift(a).isAbsent());

    // Only spaces and tabs are trimmed. At the end, the space and tab go and trimming stops at the
    // newline, which stays along with the space before it.
    EXPECT_EQ(OvUtilLib::trim(" \t a b \n\t "), "a b \n");
    EXPECT_EQ(OvUtilLib::replace("a-b-c", "-", "+"), "a+b+c");
    EXPECT_EQ(OvUtilLib::remove("a.mp3.mp3", ".mp3"), "a");
    // Empty fields are kept, including the one before a leading separator, and splitting empty
    // text gives one empty field, not an empty list.
    EXPECT_EQ(OvUtilLib::split(",a,,b", ","), (std::vector<std::string>{"", "a", "", "b"}));
    EXPECT_EQ(OvUtilLib::split("", ","), std::vector<std::string>{""});
}

}  // namespace
}  // namespace radio
