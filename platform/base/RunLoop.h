#pragma once

#include "base/Date.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace base {

class RunLoop;

// A timer on the main run loop. A repeating timer keeps its schedule: each
// firing is planned at the previous planned time plus the interval, so a late
// firing does not shift the later ones (missed firings are skipped).
class Timer : public std::enable_shared_from_this<Timer> {
public:
    // Makes a timer and schedules it on the main loop; the loop keeps it
    // alive until it is invalidated (or, for a one-shot timer, has fired).
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void(Timer&)> onTimeout);
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void()> onTimeout);

    void invalidate();
    bool isValid() const { return valid_; }
    Date fireDate() const { return Date(fireTime_); }
    void setFireDate(Date date);
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // Fires now, out of schedule; a one-shot timer is then invalidated.
    void fire();

    std::function<void(Timer&)> on_timeout;

private:
    friend class RunLoop;
    Timer(double interval, bool repeats) : interval_(interval), repeats_(repeats) {}
    double interval_;
    bool repeats_;
    bool valid_ = true;
    double fireTime_ = 0;
    std::uint64_t seq_ = 0;
    std::uint64_t epoch_ = 0;
};

// The handle of a task planned with RunLoop::after.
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

// The one main loop: posted tasks in order, timers by fire time. Its clock is
// real in the application and virtual in tests, where advance() moves time.
class RunLoop {
public:
    static RunLoop& main();
    static bool isMainThread();

    // Thread-safe: the task runs on the main loop, after those posted before.
    void post(std::function<void()> task);
    // Runs the task once, the delay (seconds, fractions honoured) from now.
    TaskHandle after(double delay, std::function<void()> task);

    // Seconds since 1970 on this loop's clock.
    double now() const;
    bool isVirtual() const { return virtual_; }

    // Tests: a virtual clock standing at the given time. Drops every timer
    // and pending task, and makes the calling thread the main thread.
    void useVirtualClock(Date start);
    // The application: the system clock. Drops every timer and pending task.
    void useRealClock();

    // Virtual clock: moves time forward by the given seconds, running every
    // posted task and every timer that falls due, in time order, each at its
    // own time, including those planned while advancing.
    void advance(double seconds);
    // Runs posted tasks and due timers until the predicate holds or the real
    // timeout (seconds) passes; for real I/O. Virtual time does not move.
    bool runUntil(const std::function<bool()>& predicate, double realTimeout);
    // Runs what is due now: posted tasks and, on the real clock, due timers.
    void runPending();

    // The application loop on the real clock, until stop().
    void run();
    void stop();

    std::size_t scheduledTimerCount() const { return timers_.size(); }

private:
    RunLoop();
    friend class Timer;
    void schedule(const std::shared_ptr<Timer>& t, double fireTime);
    void unschedule(Timer& t);
    bool drainPosted();
    // Fires the earliest timer due at or before the limit; false when none.
    bool fireNextDue(double limit);
    void clearAll();

    using Key = std::pair<double, std::uint64_t>;
    std::map<Key, std::shared_ptr<Timer>> timers_;
    std::uint64_t nextSeq_ = 1;
    std::uint64_t epoch_ = 1;

    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> posted_;
    bool stopped_ = false;

    bool virtual_ = false;
    double virtualNow_ = 0;
    std::thread::id mainThread_;
};

}  // namespace base
