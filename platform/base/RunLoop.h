#pragma once

#include "base/Date.h"
#include "base/Timer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace base {

// The handle of a task planned with RunLoop::after. Dropping the handle
// leaves the task planned; cancel() stops it.
class TaskHandle {
public:
    TaskHandle() = default;
    void cancel();
    bool isPending() const;

private:
    friend class RunLoop;
    explicit TaskHandle(std::shared_ptr<Timer> t) : timer_(std::move(t)) {}
    std::weak_ptr<Timer> timer_;
};

// The work of another event loop that runs inside this one, on the main
// thread (the web engine's). Before the loop sleeps it asks each source for
// the files to watch and how long it may sleep at most; after the wait
// (or at once, when it runs what is due without sleeping) it hands the
// files back, marked with what happened on them, for the source to do its
// work.
class RunLoopSource {
public:
    struct File {
        int fd = -1;
        short events = 0;   // poll(2) events to watch for
        short revents = 0;  // what happened, after the wait
    };
    virtual ~RunLoopSource() = default;
    // The files to watch, and the longest the loop may sleep (seconds;
    // negative: as long as it likes). Every prepare is followed by one
    // dispatch.
    virtual void prepare(std::vector<File>& files, double& timeout) = 0;
    virtual void dispatch(const std::vector<File>& files) = 0;
};

// The one main loop: posted tasks in order, timers by fire time. Its clock
// is real in the application and virtual in tests, where advance() moves
// time. Two clocks: now() is the wall clock (what Date::now() reads);
// timers run on a monotonic clock that a change of the wall clock leaves
// alone.
//
// Thread-safe: post(), after(), now(), isMainThread(), wake(), stop(). Everything
// else is for the main thread only (checked in debug builds).
class RunLoop {
public:
    static RunLoop& main();
    static bool isMainThread();

    // The task runs on the main loop, after those posted before.
    void post(std::function<void()> task);
    // Runs the task once, the delay (seconds, fractions honoured) from now.
    TaskHandle after(double delay, std::function<void()> task);
    // The same, for an owner held weakly: nothing runs once it is gone.
    TaskHandle after(double delay, Timer::Owner owner, std::function<void()> task);
    // The same, for a method of the owner (of its class or a base).
    template <class T, class U>
    TaskHandle after(double delay, const std::shared_ptr<U>& owner, void (T::*method)()) {
        return after(delay, Timer::Owner(owner), callOnOwner(owner, method));
    }

    // Wall-clock seconds since 1970.
    double now() const;
    bool isVirtual() const;

    // Tests: a virtual clock standing at the given time. Drops every timer
    // and pending task, and makes the calling thread the main thread.
    void useVirtualClock(Date start);
    // The application: the system clock. Drops every timer and pending task.
    void useRealClock();
    // Tests: moves the wall clock (as a user or the network time service
    // might) without moving the timers' clock.
    void shiftWallClock(double seconds);

    // Virtual clock: moves time forward by the given seconds, running every
    // posted task and every timer that falls due, in time order, each at its
    // own time, including those planned while advancing.
    void advance(double seconds);
    // Runs posted tasks and due timers until the predicate holds or the real
    // timeout (seconds, however large; an infinite one never passes) passes;
    // for real I/O. Virtual time does not move.
    // The loop sleeps between checks: it checks again when work is posted,
    // a timer falls due or wake() is called, never on a poll.
    bool runUntil(const std::function<bool()>& predicate, double realTimeout);
    // Thread-safe: has a waiting runUntil check its predicate again, for
    // state that changes on another thread without posting to the loop.
    void wake();
    // Runs what is due now: posted tasks and, on the real clock, due timers.
    void runPending();
    // Nothing posted and, on the real clock, no timer due now.
    bool isIdle() const;

    // The application loop on the real clock, until stop().
    void run();
    void stop();

    // Main thread: the source's work runs in this loop from now on (in
    // run, runUntil and runPending; advance leaves it alone). The loop
    // keeps it until it is removed.
    void addSource(std::shared_ptr<RunLoopSource> source);
    void removeSource(const std::shared_ptr<RunLoopSource>& source);

    std::size_t scheduledTimerCount() const;
    // How often the loop has woken from sleeping in run and runUntil (for
    // any reason: work posted, a timer due, wake(), the end of a wait). For
    // tests and benchmarks that check it sleeps while nothing is due.
    std::size_t wakeUpCount() const;

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    RunLoop();
    ~RunLoop();
    friend class Timer;
    struct State;
    // Seconds on the timers' monotonic clock.
    double timerNow() const;
    void schedule(const std::shared_ptr<Timer>& t, double fireTime);
    void unschedule(Timer& t);
    bool drainPosted();
    // Fires the earliest timer due at or before the limit; false when none.
    bool fireNextDue(double limit);
    void clearAll();
    // Sleeps until work is posted, wake() or stop() is called, a source's
    // file is ready or the seconds pass (negative: no limit), then lets the
    // sources work.
    void waitWithSources(double seconds);
    void notify();

    std::unique_ptr<State> state_;
};

// Debug builds stop with a line on standard error when a main-loop-only
// call comes from another thread.
#ifdef NDEBUG
#define BASE_ASSERT_MAIN_THREAD() ((void)0)
#else
#define BASE_ASSERT_MAIN_THREAD() ::base::assertMainThread(__func__)
#endif
void assertMainThread(const char* function);

}  // namespace base
