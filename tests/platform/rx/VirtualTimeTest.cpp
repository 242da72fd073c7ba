/*
 * Runs timed streams on the run loop's virtual clock, which the tests move with advance(). The
 * fixture turns values, errors and completion into text stamped with the elapsed seconds and
 * appends them to one shared log, so a single comparison covers both order and time. Timer counts
 * taken after a disposal or an ending show whether anything is still scheduled.
 */
#include "rx/Observable.h"
#include "rx/Signal.h"
#include "rx/Subject.h"
#include "rx/Timers.h"
#include "rx/Unit.h"

#include "base/RunLoop.h"
#include "platform/rx/Recorder.h"
#include "support/RadioTest.h"

#include <sstream>

namespace {

using Strings = std::vector<std::string>;

class VirtualTimeTest : public radio::test::RadioTest {
protected:
    // Each event with the second at which it arrived.
    template <class T>
    rx::Disposable record(const rx::Observable<T>& stream) {
        return stream.subscribe([this](const T& v) { log.push_back(rx::test::text(v) + "@" + at()); },
                                [this](const base::ErrorPtr& e) { log.push_back("!" + e->domain() + "@" + at()); },
                                [this] { log.push_back("|@" + at()); });
    }
    // Default stream formatting keeps six significant digits, so a sum such as 0.2 + 0.5 prints as
    // 0.7 whatever its last binary digits are.
    std::string at() const {
        std::ostringstream s;
        s << elapsed();
        return s.str();
    }
    Strings log;
};

TEST_F(VirtualTimeTest, IntervalTicksOnTheRunLoopClockUntilDisposed) {
    auto first = record(rx::interval(1.0));
    advance(2.5);
    // Subscribed at 2.5 s, so it counts from 0 again and ticks at 3.5, 4.5 and 5.5, while the
    // first stream goes on to 2@3.
    auto second = record(rx::interval(1.0).map([](long n) { return n * 100; }));  // its own timer
    advance(1.0);
    first.dispose();
    advance(2.0);
    second.dispose();
    advance(5.0);

    EXPECT_EQ(log, (Strings{"0@1", "1@2", "2@3", "0@3.5", "100@4.5", "200@5.5"}));
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(VirtualTimeTest, DelayShiftsValuesAndCompletionButNotAnError) {
    rx::Subject<int> values;
    record(values.asObservable().delay(0.5));
    values.onNext(1);
    advance(0.2);
    values.onNext(2);
    values.onCompleted();
    advance(1.0);

    // The clock stands at 1.2 s here: the value 3 would be due at 1.7, but the error comes at 1.45
    // and is logged with that time.
    rx::Subject<int> failing;
    record(failing.asObservable().delay(0.5));
    failing.onNext(3);
    advance(0.25);
    failing.onError(rx::test::error("x"));  // at once; the pending value is dropped
    advance(1.0);

    EXPECT_EQ(log, (Strings{"1@0.5", "2@0.7", "|@0.7", "!x@1.45"}));
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(VirtualTimeTest, DisposingADelayCancelsWhatIsPending) {
    rx::Subject<int> values;
    auto subscription = record(values.asObservable().delay(1.0));
    values.onNext(1);
    advance(0.5);
    subscription.dispose();
    // Counted before the clock moves, so the timer has to go with the disposal itself and not by
    // firing into nothing.
    EXPECT_EQ(base::RunLoop::main().scheduledTimerCount(), 0u);
    advance(2.0);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(values.hasObservers());
}

TEST_F(VirtualTimeTest, OlderSignalsTickAndDelayOnTheSameClock) {
    std::vector<double> ticks;
    auto ticking = rx::intervalSignal(1.0).subscribeNext(
        [&](const base::Date& d) { ticks.push_back(d.timeIntervalSince1970() - kStartTime); });

    // A delayed empty signal runs its completion once, 0.5 s later.
    double completedAt = -1;
    rx::Signal<rx::Unit>::empty().delay(0.5).deliverOnMainThread().subscribeCompleted([&] { completedAt = elapsed(); });
    advance(3.0);
    ticking.dispose();

    EXPECT_EQ(ticks, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(completedAt, 0.5);
}

}  // namespace
