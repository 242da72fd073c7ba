#include "base/RunLoop.h"

#include <chrono>

namespace base {

namespace {
double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

Date Date::now() { return Date(RunLoop::main().now()); }

// ---- Timer

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void(Timer&)> onTimeout) {
    // As on the platform, a repeating timer never runs more often than every 0.1 ms.
    double floor = repeats ? 0.0001 : 0.0;
    auto t = std::shared_ptr<Timer>(new Timer(interval < floor ? floor : interval, repeats));
    t->on_timeout = std::move(onTimeout);
    if (RunLoop::isMainThread()) {
        RunLoop::main().schedule(t, RunLoop::main().now() + t->interval_);
    } else {
        // Timers belong to the main loop: plan it from there.
        RunLoop::main().post([t] {
            if (t->valid_) RunLoop::main().schedule(t, RunLoop::main().now() + t->interval_);
        });
    }
    return t;
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void()> onTimeout) {
    return scheduled(interval, repeats, [f = std::move(onTimeout)](Timer&) {
        if (f) f();
    });
}

void Timer::invalidate() {
    if (!valid_) return;
    valid_ = false;
    RunLoop::main().unschedule(*this);
}

void Timer::setFireDate(Date date) {
    if (!valid_) return;
    auto self = shared_from_this();
    RunLoop::main().unschedule(*this);
    RunLoop::main().schedule(self, date.timeIntervalSince1970());
}

void Timer::fire() {
    if (!valid_) return;
    auto self = shared_from_this();
    if (on_timeout) on_timeout(*this);
    if (!repeats_) invalidate();
}

void TaskHandle::cancel() {
    if (auto t = timer_.lock()) t->invalidate();
}

bool TaskHandle::isPending() const {
    auto t = timer_.lock();
    return t && t->isValid();
}

// ---- RunLoop

RunLoop::RunLoop() : mainThread_(std::this_thread::get_id()) {}

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // lives for the whole process
    return *loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == main().mainThread_; }

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(mu_);
        posted_.push_back(std::move(task));
    }
    cv_.notify_all();
}

TaskHandle RunLoop::after(double delay, std::function<void()> task) {
    auto t = Timer::scheduled(delay, false, std::move(task));
    return TaskHandle(t);
}

double RunLoop::now() const { return virtual_ ? virtualNow_ : systemSeconds(); }

void RunLoop::clearAll() {
    auto timers = std::move(timers_);
    timers_.clear();
    for (auto& [key, t] : timers) t->valid_ = false;
    ++epoch_;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mu_);
        dropped.swap(posted_);
        stopped_ = false;
    }
    // Timers and tasks are destroyed here, outside the lock.
}

void RunLoop::useVirtualClock(Date start) {
    clearAll();
    virtual_ = true;
    virtualNow_ = start.timeIntervalSince1970();
    mainThread_ = std::this_thread::get_id();
}

void RunLoop::useRealClock() {
    clearAll();
    virtual_ = false;
    mainThread_ = std::this_thread::get_id();
}

void RunLoop::schedule(const std::shared_ptr<Timer>& t, double fireTime) {
    t->fireTime_ = fireTime;
    t->seq_ = nextSeq_++;
    t->epoch_ = epoch_;
    timers_.emplace(Key{fireTime, t->seq_}, t);
}

void RunLoop::unschedule(Timer& t) {
    if (t.epoch_ != epoch_) return;
    timers_.erase(Key{t.fireTime_, t.seq_});
}

bool RunLoop::drainPosted() {
    bool ran = false;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mu_);
            if (posted_.empty()) break;
            task = std::move(posted_.front());
            posted_.pop_front();
        }
        ran = true;
        if (task) task();
    }
    return ran;
}

bool RunLoop::fireNextDue(double limit) {
    if (timers_.empty()) return false;
    auto it = timers_.begin();
    if (it->first.first > limit) return false;
    auto t = it->second;
    double planned = it->first.first;
    timers_.erase(it);
    if (virtual_ && planned > virtualNow_) virtualNow_ = planned;
    if (t->repeats_) {
        // Plan the next firing before the callback, so the callback may
        // invalidate or move it.
        double next = planned + t->interval_;
        double current = now();
        if (!virtual_ && t->interval_ > 0) {
            while (next <= current) next += t->interval_;
        }
        schedule(t, next);
        if (t->on_timeout) t->on_timeout(*t);
    } else {
        t->valid_ = false;
        if (t->on_timeout) t->on_timeout(*t);
    }
    return true;
}

void RunLoop::advance(double seconds) {
    double target = now() + (seconds > 0 ? seconds : 0);
    for (;;) {
        drainPosted();
        if (!fireNextDue(target)) break;
    }
    if (virtual_) virtualNow_ = target;
    drainPosted();
}

void RunLoop::runPending() {
    drainPosted();
    if (!virtual_) {
        double limit = now();
        while (fireNextDue(limit)) drainPosted();
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double realTimeout) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realTimeout);
    for (;;) {
        runPending();
        if (predicate()) return true;
        auto current = std::chrono::steady_clock::now();
        if (current >= deadline) return false;
        auto wake = deadline;
        if (!virtual_ && !timers_.empty()) {
            auto untilTimer = std::chrono::duration<double>(timers_.begin()->first.first - now());
            auto timerWake = current + std::chrono::duration_cast<std::chrono::steady_clock::duration>(untilTimer);
            if (timerWake < wake) wake = timerWake;
        }
        auto slice = current + std::chrono::milliseconds(20);
        if (slice < wake) wake = slice;
        std::unique_lock lock(mu_);
        cv_.wait_until(lock, wake, [this] { return !posted_.empty(); });
    }
}

void RunLoop::run() {
    {
        std::lock_guard lock(mu_);
        stopped_ = false;
    }
    for (;;) {
        runPending();
        std::unique_lock lock(mu_);
        if (stopped_) break;
        if (!posted_.empty()) continue;
        if (!timers_.empty() && !virtual_) {
            auto untilTimer = std::chrono::duration<double>(timers_.begin()->first.first - now());
            cv_.wait_for(lock, untilTimer, [this] { return !posted_.empty() || stopped_; });
        } else {
            cv_.wait_for(lock, std::chrono::milliseconds(200), [this] { return !posted_.empty() || stopped_; });
        }
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mu_);
        stopped_ = true;
    }
    cv_.notify_all();
}

}  // namespace base
