#include "base/RunLoop.h"

#include "support/RadioTest.h"

#include <thread>
#include <vector>

namespace {

class RunLoopTest : public radio::test::RadioTest {};

TEST_F(RunLoopTest, TimersAndChainsFireAtTheirExactTimes) {
    std::vector<double> repeating, chain, oneShot;
    auto keepAlive = base::Timer::scheduled(3.0, true, [&] { repeating.push_back(elapsed()); });
    std::function<void()> step = [&] {
        chain.push_back(elapsed());
        if (chain.size() < 8) base::RunLoop::main().after(0.25, step);
    };
    base::RunLoop::main().after(0.25, step);
    base::Timer::scheduled(30.0, false, [&] { oneShot.push_back(elapsed()); });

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
    auto t = base::Timer::scheduled(2.0, true, [&] {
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
    t = base::Timer::scheduled(1.0, true, [&](base::Timer& self) {
        if (++fired == 3) self.invalidate();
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
    auto t = base::Timer::scheduled(10.0, false, [&] { fired.push_back(elapsed()); });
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

TEST_F(RunLoopTest, ZeroIntervalRepeatingTimerDoesNotSpinForever) {
    int fired = 0;
    auto t = base::Timer::scheduled(0.0, true, [&] { ++fired; });
    advance(0.001);
    t->invalidate();
    EXPECT_GE(fired, 9);  // the platform's 0.1 ms floor
    EXPECT_LE(fired, 10);
}

}  // namespace
