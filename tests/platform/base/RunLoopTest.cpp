#include "base/RunLoop.h"

#include "support/RadioTest.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

class RunLoopTest : public radio::test::RadioTest {};

TEST_F(RunLoopTest, TimersAndChainsFireAtTheirExactTimes) {
    std::vector<double> repeating, chain, oneShot;
    auto keepAlive = base::Timer::repeating(3.0, [&] { repeating.push_back(elapsed()); });
    std::function<void()> step = [&] {
        chain.push_back(elapsed());
        if (chain.size() < 8) base::RunLoop::main().after(0.25, step);
    };
    base::RunLoop::main().after(0.25, step);
    base::Timer::singleShot(30.0, [&] { oneShot.push_back(elapsed()); });

    advance(61);

    std::vector<double> expectedRepeating;
    for (int i = 1; i <= 20; ++i) expectedRepeating.push_back(3.0 * i);
    EXPECT_EQ(repeating, expectedRepeating);
    EXPECT_EQ(chain, (std::vector<double>{0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75, 2.0}));
    EXPECT_EQ(oneShot, std::vector<double>{30.0});
    EXPECT_DOUBLE_EQ(elapsed(), 61.0);
    EXPECT_TRUE(keepAlive->isValid());
    keepAlive->invalidate();
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(RunLoopTest, RepeatingTimerKeepsItsScheduleWhenItsCallbackIsSlowInVirtualTime) {
    // A callback that plans more work at the same instant does not move the
    // timer's next firing.
    std::vector<double> fired;
    auto t = base::Timer::repeating(2.0, [&] {
        fired.push_back(elapsed());
        base::RunLoop::main().after(1.5, [] {});
    });
    advance(7);
    EXPECT_EQ(fired, (std::vector<double>{2, 4, 6}));
    t->invalidate();
}

TEST_F(RunLoopTest, InvalidateAndCancelStopFurtherRuns) {
    int fired = 0, delayed = 0;
    std::shared_ptr<base::Timer> t;
    t = base::Timer::repeating(1.0, [&] {
        if (++fired == 3) t->invalidate();
    });
    auto handle = base::RunLoop::main().after(0.5, [&] { ++delayed; });
    EXPECT_TRUE(handle.isPending());
    handle.cancel();
    EXPECT_FALSE(handle.isPending());
    advance(10);
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(delayed, 0);
    EXPECT_FALSE(t->isValid());
}

TEST_F(RunLoopTest, SetFireDateMovesATimer) {
    std::vector<double> fired;
    auto t = base::Timer::singleShot(10.0, [&] { fired.push_back(elapsed()); });
    t->setFireDate(base::Date::now().addingTimeInterval(2.5));
    advance(20);
    EXPECT_EQ(fired, std::vector<double>{2.5});
    EXPECT_FALSE(t->isValid());
}

TEST_F(RunLoopTest, SameTimeRunsInSchedulingOrderAndPostedTasksFirst) {
    std::vector<int> order;
    base::RunLoop::main().after(1.0, [&] { order.push_back(1); });
    base::RunLoop::main().after(1.0, [&] { order.push_back(2); });
    base::RunLoop::main().post([&] { order.push_back(0); });
    advance(1.0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(RunLoopTest, WorkerThreadsPostBack) {
    bool done = false;
    bool onMain = false;
    std::thread worker([&] {
        EXPECT_FALSE(base::RunLoop::isMainThread());
        base::RunLoop::main().post([&] {
            onMain = base::RunLoop::isMainThread();
            done = true;
        });
    });
    EXPECT_TRUE(runUntil([&] { return done; }));
    worker.join();
    EXPECT_TRUE(onMain);
    EXPECT_DOUBLE_EQ(elapsed(), 0.0);  // real waiting leaves virtual time alone
}

TEST_F(RunLoopTest, AWaitingLoopChecksAgainOnlyWhenWorkArrivesOrItIsWoken) {
    int checks = 0;
    // Nothing posted, no timer: one check at the start and one at the end.
    EXPECT_FALSE(base::RunLoop::main().runUntil([&] { return ++checks, false; }, 0.2));
    EXPECT_LE(checks, 2);

    std::atomic<bool> flag{false};
    checks = 0;
    std::thread worker([&] {
        flag = true;  // state the predicate watches, changed without a post
        base::RunLoop::main().wake();
    });
    EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return ++checks, flag.load(); }, 5.0));
    worker.join();
    EXPECT_LE(checks, 3);

    // However long the timeout, the loop waits for the work, sleeping.
    for (double timeout : {1e9, 1e17, 1e300, HUGE_VAL}) {
        SCOPED_TRACE(timeout);
        flag = false;
        checks = 0;
        std::thread later([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            flag = true;
            base::RunLoop::main().wake();
        });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return ++checks, flag.load(); }, timeout));
        later.join();
        EXPECT_LE(checks, 3);
    }
}

TEST_F(RunLoopTest, TheRealLoopSleepsUntilATimerFallsDueOrWorkArrives) {
    auto& loop = base::RunLoop::main();
    loop.useRealClock();
    // As far ahead as a timer goes: nothing is due for the whole of each wait.
    auto far = base::Timer::singleShot(1e12, [] {});
    auto before = loop.wakeUpCount();
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
    EXPECT_LE(loop.wakeUpCount() - before, 2u) << "woken by the end of the wait, not on a poll";

    // run: once for the timer that stops it, once for work from a thread.
    int fired = 0;
    auto stop = base::Timer::singleShot(0.05, [&] {
        ++fired;
        loop.stop();
    });
    before = loop.wakeUpCount();
    loop.run();
    EXPECT_EQ(fired, 1);
    EXPECT_LE(loop.wakeUpCount() - before, 2u);
    std::thread worker([&] { loop.post([&] { loop.stop(); }); });
    loop.run();
    worker.join();
    EXPECT_LE(loop.wakeUpCount() - before, 4u);
    EXPECT_TRUE(far->isValid()) << "the far timer is still planned";
    far->invalidate();
}

// Another loop's work inside this one: a pipe to watch and a timeout of its own.
class PipeSource : public base::RunLoopSource {
public:
    PipeSource() { EXPECT_EQ(::pipe(fds), 0); }
    ~PipeSource() override {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    void prepare(std::vector<File>& files, double& wait) override {
        ++prepares;
        files.push_back({fds[0], POLLIN, 0});
        wait = timeout;
    }
    void dispatch(const std::vector<File>& files) override {
        ++dispatches;
        if (files.size() == 1 && (files[0].revents & POLLIN)) {
            char c;
            if (::read(fds[0], &c, 1) == 1) read += c;
        }
    }
    int fds[2];
    double timeout = -1;
    int prepares = 0, dispatches = 0;
    std::string read;
};

TEST_F(RunLoopTest, ASourceIsWaitedOnWithTheLoopAndDoesItsWorkWhenReady) {
    auto& loop = base::RunLoop::main();
    loop.useRealClock();
    auto source = std::make_shared<PipeSource>();
    loop.addSource(source);

    // Sleeping, the loop wakes for the source's file, from another thread.
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        [[maybe_unused]] auto n = ::write(source->fds[1], "x", 1);
    });
    auto before = loop.wakeUpCount();
    EXPECT_TRUE(loop.runUntil([&] { return source->read == "x"; }, 5));
    writer.join();
    EXPECT_LE(loop.wakeUpCount() - before, 2u) << "woken by the file, not on a poll";
    EXPECT_EQ(source->prepares, source->dispatches) << "each prepare gets its dispatch";

    // Posted work and the loop's own timers still wake it while it waits on the source.
    bool posted = false;
    std::thread poster([&] { loop.post([&] { posted = true; }); });
    EXPECT_TRUE(loop.runUntil([&] { return posted; }, 5));
    poster.join();
    bool fired = false;
    auto timer = base::Timer::singleShot(0.02, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, 5));

    // The source's own timeout ends the sleep; nothing else does meanwhile.
    source->timeout = 0.05;
    const int dispatches = source->dispatches;
    before = loop.wakeUpCount();
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.12));
    EXPECT_GE(source->dispatches - dispatches, 2) << "a turn for each of its timeouts";
    EXPECT_LE(loop.wakeUpCount() - before, 4u);

    // run() too, until stopped from another thread.
    source->timeout = -1;
    std::thread stopper([&] {
        [[maybe_unused]] auto n = ::write(source->fds[1], "y", 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop.stop();
    });
    loop.run();
    stopper.join();
    EXPECT_EQ(source->read, "xy");

    loop.removeSource(source);
    EXPECT_EQ(source.use_count(), 1) << "the loop let go of it";
}

TEST_F(RunLoopTest, ZeroIntervalRepeatingTimerDoesNotSpinForever) {
    int fired = 0;
    auto t = base::Timer::repeating(0.0, [&] { ++fired; });
    advance(0.001);
    t->invalidate();
    EXPECT_GE(fired, 9);  // the platform's 0.1 ms floor
    EXPECT_LE(fired, 10);
}

TEST_F(RunLoopTest, OwnedTimersAndTasksDoNothingOnceTheirOwnerIsGone) {
    struct Owner {
        int ticks = 0;
        std::shared_ptr<base::Timer> timer;
    };
    int delayedRuns = 0;
    auto owner = std::make_shared<Owner>();
    Owner* raw = owner.get();
    // The callbacks use the raw owner, as a member function's `this` would:
    // running after the owner died would be a use after free.
    owner->timer = base::Timer::repeating(3.0, owner, [raw] { ++raw->ticks; });
    auto task = base::RunLoop::main().after(5.0, owner, [raw, &delayedRuns] {
        ++raw->ticks;
        ++delayedRuns;
    });
    auto oneShot = base::Timer::singleShot(7.0, owner, [raw] { ++raw->ticks; });
    advance(3.0);
    EXPECT_EQ(owner->ticks, 1);
    std::weak_ptr<base::Timer> timer = owner->timer;
    owner.reset();
    advance(10.0);
    EXPECT_EQ(delayedRuns, 0);
    EXPECT_FALSE(task.isPending());
    EXPECT_FALSE(oneShot->isValid());
    EXPECT_TRUE(timer.expired());  // ended and let go by the loop
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(RunLoopTest, AMethodOfTheOwnerRunsOnItWhileItLives) {
    struct Counter {
        int ticks = 0;
        void tick() { ++ticks; }
    };
    struct Owner : Counter {
        std::shared_ptr<base::Timer> timer;
    };
    auto owner = std::make_shared<Owner>();
    // A method of the owner's base, called on the owner.
    owner->timer = base::Timer::repeating(3.0, owner, &Counter::tick);
    auto oneShot = base::Timer::singleShot(4.0, owner, &Owner::tick);
    auto task = base::RunLoop::main().after(5.0, owner, &Owner::tick);
    advance(6.0);
    EXPECT_EQ(owner->ticks, 4);
    auto later = base::RunLoop::main().after(1.0, owner, &Owner::tick);
    std::weak_ptr<Owner> gone = owner;
    owner.reset();
    advance(10.0);
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(later.isPending());
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(RunLoopTest, AnOwnerIsKeptAliveWhileItsCallbackRuns) {
    struct Owner {
        std::shared_ptr<Owner>* holder = nullptr;
        bool alive = true;
        ~Owner() { alive = false; }
    };
    auto holder = std::make_shared<std::shared_ptr<Owner>>(std::make_shared<Owner>());
    bool sawItAlive = false;
    Owner* raw = holder->get();
    raw->holder = holder.get();
    base::RunLoop::main().after(1.0, *holder, [raw, &sawItAlive] {
        raw->holder->reset();  // the last outside reference goes mid-callback
        sawItAlive = raw->alive;
    });
    advance(1.0);
    EXPECT_TRUE(sawItAlive);
}

TEST_F(RunLoopTest, RestartPlansAgainFromNow) {
    std::vector<double> fired;
    auto t = base::Timer::singleShot(2.0, [&] { fired.push_back(elapsed()); });
    advance(1.5);
    t->restart();  // before it fired: moved to 3.5
    advance(3.0);
    t->restart();  // after it fired: runs once more, at 6.5
    advance(5.0);
    EXPECT_EQ(fired, (std::vector<double>{3.5, 6.5}));
}

TEST_F(RunLoopTest, TimersFollowTheMonotonicClockWhenTheWallClockJumps) {
    int fired = 0;
    auto t = base::Timer::repeating(3.0, [&] { ++fired; });
    advance(1.0);
    // The wall clock goes back an hour: the timer neither stalls ...
    base::RunLoop::main().shiftWallClock(-3600);
    advance(2.0);
    EXPECT_EQ(fired, 1);
    // ... nor bunches when it jumps a day ahead.
    base::RunLoop::main().shiftWallClock(86400);
    advance(0.5);
    EXPECT_EQ(fired, 1);
    advance(2.5);
    EXPECT_EQ(fired, 2);
    // Fire dates are told on the wall clock.
    EXPECT_NEAR(t->fireDate().timeIntervalSinceNow(), 3.0, 1e-9);
    t->invalidate();
}

TEST_F(RunLoopTest, ATimerMadeOnAWorkerIsPlannedFromTheMainLoop) {
    std::shared_ptr<base::Timer> t;
    int fired = 0;
    std::thread worker([&] { t = base::Timer::singleShot(1.0, [&] { ++fired; }); });
    worker.join();
    advance(0.0);  // the planning runs on the main loop
    advance(1.0);
    EXPECT_EQ(fired, 1);
}

}  // namespace
