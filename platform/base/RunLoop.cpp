/*
 * Runs posted tasks and timers on one main thread, by the real clock or a virtual one. Any thread
 * may post: the task is queued under a mutex and notify wakes the sleeper. Timers lie in a map
 * sorted by firing time that has no lock, which is why the timer calls assert the main thread. run
 * and runUntil alternate between runPending and a sleep, which is a condition variable wait, or a
 * poll in waitWithSources while other event loops are attached. Under the virtual clock the loop
 * fires timers from advance alone, which moves the time along.
 */
#include "base/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

namespace {
double systemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
// Timers use this clock because it does not jump when the system's time is set.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
// The longest the loop sleeps at once. A timer may be planned up to 1e12
// seconds ahead, which in the clock's nanoseconds is beyond its range; held
// to about 31 years, a far timer costs one wake-up in that time instead of
// a wait that ends at once, over and over.
constexpr double kLongestSleep = 1e9;
std::chrono::steady_clock::duration sleepFor(double seconds) {
    using namespace std::chrono;
    // A NaN fails the first comparison and so counts as no sleep.
    const double held = seconds > 0 ? (seconds < kLongestSleep ? seconds : kLongestSleep) : 0;
    return duration_cast<steady_clock::duration>(duration<double>(held));
}
}  // namespace

Date Date::now() { return Date(RunLoop::main().now()); }

void assertMainThread(const char* function) {
    if (RunLoop::isMainThread()) return;
    std::fprintf(stderr, "%s must be called on the main thread\n", function);
    std::abort();
}

struct RunLoop::State {
    using Key = std::pair<double, std::uint64_t>;
    // The sequence number makes keys unique and lets timers planned for the same moment fire in
    // the order in which they were planned.
    std::map<Key, std::shared_ptr<Timer>> timers;
    std::uint64_t nextSeq = 1;
    // Raised by clearAll, so that a timer planned before it can be told from one that is in the
    // map now.
    std::uint64_t epoch = 1;

    // Guards posted, stopped and woken. The timers and sources belong to the main thread and are
    // used without it.
    mutable std::mutex mu;
    std::condition_variable cv;
    std::deque<std::function<void()>> posted;
    bool stopped = false;
    bool woken = false;
    std::atomic<std::size_t> wakeUps{0};

    std::atomic<bool> isVirtual{false};
    // Virtual time: the timers' clock; the wall clock is it plus the shift.
    double virtualNow = 0;
    std::atomic<double> wallShift{0};
    std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};

    // Other event loops running inside this one; while there are any, the
    // loop sleeps in poll(2) on their files and this eventfd, which posting,
    // wake() and stop() write to.
    std::vector<std::shared_ptr<RunLoopSource>> sources;
    // Stays -1 until the first source is added. It is atomic because notify reads it on other
    // threads.
    std::atomic<int> wakeFd{-1};
};

// ---- Timer

Timer::Timer(double interval, bool repeats) : interval_(interval), repeats_(repeats) {}

std::shared_ptr<Timer> Timer::make(double interval, bool repeats, std::function<void()> onTimeout) {
    // As on the platform, a repeating timer never runs more often than every
    // 0.1 ms; a negative or non-finite delay counts as none.
    if (!(interval >= 0)) interval = 0;
    // A NaN has become 0 by now; positive infinity is held to this bound.
    if (interval > 1e12) interval = 1e12;
    // A repeating timer of 0 seconds gets 0.0001, while a single shot of 0 stays at 0.
    double floor = repeats ? 0.0001 : 0.0;
    auto t = std::shared_ptr<Timer>(new Timer(interval < floor ? floor : interval, repeats));
    t->on_timeout = std::move(onTimeout);
    return t;
}

namespace {
std::shared_ptr<Timer> planned(std::shared_ptr<Timer> t) {
    // Timers belong to the main loop: one made elsewhere is planned from there.
    if (RunLoop::isMainThread()) {
        t->restart();
    } else {
        // The task holds the timer, so it gets planned even if the caller lets go of it. Its
        // interval counts from the moment the task runs, not from the call.
        RunLoop::main().post([t] {
            if (t->isValid()) t->restart();
        });
    }
    return t;
}
}  // namespace

std::shared_ptr<Timer> Timer::repeating(double interval, std::function<void()> onTimeout) {
    return planned(make(interval, true, std::move(onTimeout)));
}

std::shared_ptr<Timer> Timer::singleShot(double delay, std::function<void()> onTimeout) {
    return planned(make(delay, false, std::move(onTimeout)));
}

std::shared_ptr<Timer> Timer::repeating(double interval, Owner owner, std::function<void()> onTimeout) {
    auto t = make(interval, true, std::move(onTimeout));
    t->owner_ = std::move(owner);
    // An expired owner and one never given look the same in the weak pointer; this flag tells them
    // apart.
    t->hasOwner_ = true;
    return planned(std::move(t));
}

std::shared_ptr<Timer> Timer::singleShot(double delay, Owner owner, std::function<void()> onTimeout) {
    auto t = make(delay, false, std::move(onTimeout));
    t->owner_ = std::move(owner);
    t->hasOwner_ = true;
    return planned(std::move(t));
}

// Plans the timer a full interval from now, whether it was pending, fired or invalidated. The old
// entry must go first, because schedule overwrites the time and number it is found by.
void Timer::restart() {
    BASE_ASSERT_MAIN_THREAD();
    auto& loop = RunLoop::main();
    if (valid_) loop.unschedule(*this);
    valid_ = true;
    loop.schedule(shared_from_this(), loop.timerNow() + interval_);
}

void Timer::invalidate() {
    BASE_ASSERT_MAIN_THREAD();
    if (!valid_) return;
    valid_ = false;
    RunLoop::main().unschedule(*this);
}

// The time left on the timers' clock, laid onto the wall clock: with fireTime_ 130, timerNow() 100
// and now() 5000, the date is 5030.
Date Timer::fireDate() const {
    auto& loop = RunLoop::main();
    return Date(loop.now() + (fireTime_ - loop.timerNow()));
}

// The reverse of fireDate. A date in the past gives a time already due, so the timer fires on the
// next pass; a repeating one counts on from the new time.
void Timer::setFireDate(Date date) {
    BASE_ASSERT_MAIN_THREAD();
    if (!valid_) return;
    auto& loop = RunLoop::main();
    loop.unschedule(*this);
    loop.schedule(shared_from_this(), loop.timerNow() + (date.timeIntervalSince1970() - loop.now()));
}

// Returns false only when the owner is gone, and then the timer ends itself. Otherwise keep holds
// the owner until the callback has returned.
bool Timer::run() {
    std::shared_ptr<const void> keep;
    if (hasOwner_) {
        keep = owner_.lock();
        if (!keep) {
            invalidate();
            on_timeout = nullptr;  // let go of what the callback holds
            return false;
        }
    }
    if (on_timeout) {
        auto callback = on_timeout;  // the callback may replace itself
        callback();
    }
    return true;
}

void Timer::fire() {
    BASE_ASSERT_MAIN_THREAD();
    if (!valid_) return;
    // The callback or invalidate may drop the last other reference to this timer.
    auto self = shared_from_this();
    if (run() && !repeats_) invalidate();
}

// The handle does not keep the task alive, so cancelling after the timer is gone does nothing. A
// live timer must be cancelled on the main thread.
void TaskHandle::cancel() {
    if (auto t = timer_.lock()) t->invalidate();
}

bool TaskHandle::isPending() const {
    auto t = timer_.lock();
    return t && t->isValid();
}

// ---- RunLoop

RunLoop::RunLoop() : state_(std::make_unique<State>()) {}
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();  // lives for the whole process
    return *loop;
}

bool RunLoop::isMainThread() { return std::this_thread::get_id() == main().state_->mainThread.load(); }

// May be called from any thread. The lock is released before notify, so the woken loop does not
// block on it at once.
void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(state_->mu);
        state_->posted.push_back(std::move(task));
    }
    notify();
}

TaskHandle RunLoop::after(double delay, std::function<void()> task) {
    return TaskHandle(Timer::singleShot(delay, std::move(task)));
}

TaskHandle RunLoop::after(double delay, Timer::Owner owner, std::function<void()> task) {
    return TaskHandle(Timer::singleShot(delay, std::move(owner), std::move(task)));
}

double RunLoop::now() const {
    double shift = state_->wallShift.load();
    if (state_->isVirtual.load()) return state_->virtualNow + shift;
    return systemSeconds() + shift;
}

// Leaves out wallShift, so shifting the wall clock moves dates but not the moments when timers
// fire.
double RunLoop::timerNow() const { return state_->isVirtual.load() ? state_->virtualNow : steadySeconds(); }

bool RunLoop::isVirtual() const { return state_->isVirtual.load(); }

std::size_t RunLoop::scheduledTimerCount() const { return state_->timers.size(); }

std::size_t RunLoop::wakeUpCount() const { return state_->wakeUps.load(); }

void RunLoop::clearAll() {
    auto timers = std::move(state_->timers);
    state_->timers.clear();
    for (auto& [key, t] : timers) t->valid_ = false;
    // From here on unschedule ignores the timers dropped above, whose keys are no longer in the
    // map.
    ++state_->epoch;
    // Destroying a task can run code that posts, which would lock mu a second time; the swap moves
    // that to the end of the function.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(state_->mu);
        dropped.swap(state_->posted);
        state_->stopped = false;
    }
    state_->wallShift = 0;
    // Timers and tasks are destroyed here, outside the lock.
}

// Makes the calling thread the main thread and drops what is planned, since the old firing times
// mean nothing on the new clock. useRealClock does the same the other way round.
void RunLoop::useVirtualClock(Date start) {
    state_->mainThread = std::this_thread::get_id();
    clearAll();
    state_->isVirtual = true;
    state_->virtualNow = start.timeIntervalSince1970();
}

void RunLoop::useRealClock() {
    state_->mainThread = std::this_thread::get_id();
    clearAll();
    state_->isVirtual = false;
}

void RunLoop::shiftWallClock(double seconds) {
    BASE_ASSERT_MAIN_THREAD();
    state_->wallShift = state_->wallShift.load() + seconds;
}

// Writes the key into the timer, where unschedule finds it again. A timer that is still planned
// must be unscheduled first, or its old entry could not be found.
void RunLoop::schedule(const std::shared_ptr<Timer>& t, double fireTime) {
    t->fireTime_ = fireTime;
    t->seq_ = state_->nextSeq++;
    t->epoch_ = state_->epoch;
    state_->timers.emplace(State::Key{fireTime, t->seq_}, t);
}

void RunLoop::unschedule(Timer& t) {
    if (t.epoch_ != state_->epoch) return;
    state_->timers.erase(State::Key{t.fireTime_, t.seq_});
}

// Takes one task at a time and runs it without the lock, so a task may post. What it posts runs in
// this same drain, which ends when the queue is empty.
bool RunLoop::drainPosted() {
    bool ran = false;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(state_->mu);
            if (state_->posted.empty()) break;
            task = std::move(state_->posted.front());
            state_->posted.pop_front();
        }
        ran = true;
        if (task) task();
    }
    return ran;
}

// Fires at most one timer due by limit, so that callers can run the tasks it posted before the
// next one.
bool RunLoop::fireNextDue(double limit) {
    auto& timers = state_->timers;
    if (timers.empty()) return false;
    auto it = timers.begin();
    if (it->first.first > limit) return false;
    // Takes a reference of its own, since the map may hold the last one and the entry is erased
    // below.
    auto t = it->second;
    double plannedAt = it->first.first;
    timers.erase(it);
    bool isVirtualClock = state_->isVirtual.load();
    // The clock steps to the planned time, so the callback sees the moment it was due. It does not
    // step back for a timer planned in the past.
    if (isVirtualClock && plannedAt > state_->virtualNow) state_->virtualNow = plannedAt;
    if (t->repeats_) {
        // Plan the next firing before the callback, so the callback may
        // invalidate or move it.
        double next = plannedAt + t->interval_;
        double current = timerNow();
        // On the real clock, firings that were missed are skipped: planned at 10 with interval 1
        // and now at 12.5, the next is 13. On the virtual clock none is skipped, so advance runs
        // them one by one.
        if (!isVirtualClock && t->interval_ > 0) {
            while (next <= current) next += t->interval_;
        }
        schedule(t, next);
        t->run();
    } else {
        // Cleared before the callback, so that a restart made inside it stands.
        t->valid_ = false;
        t->run();
    }
    return true;
}

// On the virtual clock, a timer repeating every second from 0 fires at 1 and 2 during
// advance(2.5), and the clock ends at 2.5. Posted tasks run before each firing.
void RunLoop::advance(double seconds) {
    BASE_ASSERT_MAIN_THREAD();
    double target = timerNow() + (seconds > 0 ? seconds : 0);
    for (;;) {
        drainPosted();
        if (!fireNextDue(target)) break;
    }
    if (state_->isVirtual.load()) state_->virtualNow = target;
    drainPosted();
}

void RunLoop::runPending() {
    BASE_ASSERT_MAIN_THREAD();
    drainPosted();
    if (!state_->isVirtual.load()) {
        // Read once, so a repeating timer, planned anew for after the current time, fires at most
        // once in this pass.
        double limit = timerNow();
        while (fireNextDue(limit)) drainPosted();
    }
    if (!state_->sources.empty()) {
        // A wait of zero gives the sources their turn without sleeping.
        waitWithSources(0);
        drainPosted();
    }
}

bool RunLoop::isIdle() const {
    {
        std::lock_guard lock(state_->mu);
        if (!state_->posted.empty()) return false;
    }
    // Virtual timers do not count as work, because they wait for advance.
    if (state_->isVirtual.load() || state_->timers.empty()) return true;
    return state_->timers.begin()->first.first > timerNow();
}

// Checks the predicate at least once, after the pending work, even with no timeout. The timeout is
// in real seconds also under the virtual clock.
bool RunLoop::runUntil(const std::function<bool()>& predicate, double realTimeout) {
    BASE_ASSERT_MAIN_THREAD();
    // The deadline on the steady clock in seconds, where a timeout of any
    // size fits (an infinite one never passes); each sleep on the way is
    // held to the clock's range.
    const double deadline = steadySeconds() + (realTimeout > 0 ? realTimeout : 0);
    for (;;) {
        runPending();
        if (predicate()) return true;
        const double current = steadySeconds();
        if (current >= deadline) return false;
        double wake = deadline - current;
        if (!state_->isVirtual.load() && !state_->timers.empty())
            wake = std::min(wake, state_->timers.begin()->first.first - timerNow());
        if (!state_->sources.empty()) {
            waitWithSources(std::clamp(wake, 0.0, kLongestSleep));
            std::lock_guard lock(state_->mu);
            state_->woken = false;
            ++state_->wakeUps;
            continue;
        }
        std::unique_lock lock(state_->mu);
        // stop() is not part of the condition, so it does not end this wait; wake() does, and the
        // predicate is then checked again.
        state_->cv.wait_for(lock, sleepFor(wake), [this] { return !state_->posted.empty() || state_->woken; });
        state_->woken = false;
        ++state_->wakeUps;
    }
}

// A stop() made before this call is forgotten; one made while it runs takes effect after the
// current runPending.
void RunLoop::run() {
    BASE_ASSERT_MAIN_THREAD();
    {
        std::lock_guard lock(state_->mu);
        state_->stopped = false;
    }
    for (;;) {
        runPending();
        // The lock is held from these checks into the wait below, so a post or stop cannot slip in
        // between and go unnoticed.
        std::unique_lock lock(state_->mu);
        if (state_->stopped) break;
        if (!state_->posted.empty()) continue;
        if (!state_->sources.empty()) {
            // waitWithSources takes the lock itself and looks at the queue again, so a task posted
            // in between is not slept through.
            lock.unlock();
            const bool timers = !state_->timers.empty() && !state_->isVirtual.load();
            waitWithSources(timers ? std::clamp(state_->timers.begin()->first.first - timerNow(), 0.0, kLongestSleep) : -1);
            ++state_->wakeUps;
            continue;
        }
        auto wakeUp = [this] { return !state_->posted.empty() || state_->stopped; };
        if (!state_->timers.empty() && !state_->isVirtual.load()) {
            state_->cv.wait_for(lock, sleepFor(state_->timers.begin()->first.first - timerNow()), wakeUp);
        } else {
            // Nothing planned: sleep until something is posted or stop().
            state_->cv.wait(lock, wakeUp);
        }
        ++state_->wakeUps;
    }
}

void RunLoop::wake() {
    {
        std::lock_guard lock(state_->mu);
        state_->woken = true;
    }
    notify();
}

void RunLoop::stop() {
    {
        std::lock_guard lock(state_->mu);
        state_->stopped = true;
    }
    notify();
}

// Reaches the loop in either kind of sleep. The eventfd stays readable until it is read, so a
// write made just before poll begins still ends it.
void RunLoop::notify() {
    state_->cv.notify_all();
    const int fd = state_->wakeFd.load();
    if (fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
    }
}

void RunLoop::addSource(std::shared_ptr<RunLoopSource> source) {
    BASE_ASSERT_MAIN_THREAD();
    if (!source) return;
    if (state_->wakeFd.load() < 0) state_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    state_->sources.push_back(std::move(source));
}

// A removal made during a dispatch counts from the next wait, as the current one works on a copy
// of the list.
void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source) {
    BASE_ASSERT_MAIN_THREAD();
    auto& all = state_->sources;
    all.erase(std::remove(all.begin(), all.end(), source), all.end());
}

// A negative time waits without limit and zero only looks. The sources may shorten the wait but
// not lengthen it.
void RunLoop::waitWithSources(double seconds) {
    // Every source that is asked to prepare also gets its dispatch, even
    // when the wait ends at once.
    const auto sources = state_->sources;
    std::vector<RunLoopSource::File> files;
    // Where each source's files begin, after the wake-up file at 0. Sources with two and three
    // files start at 1 and 3, and the list ends at 6.
    std::vector<std::size_t> firsts;
    files.push_back({state_->wakeFd.load(), POLLIN, 0});
    double limit = seconds;
    for (const auto& source : sources) {
        std::vector<RunLoopSource::File> own;
        double timeout = -1;
        source->prepare(own, timeout);
        firsts.push_back(files.size());
        files.insert(files.end(), own.begin(), own.end());
        if (timeout >= 0 && (limit < 0 || timeout < limit)) limit = timeout;
    }
    {
        std::lock_guard lock(state_->mu);
        // Catches what was posted before poll begins; anything later ends the poll through the
        // eventfd.
        if (!state_->posted.empty() || state_->woken || state_->stopped) limit = 0;
    }
    std::vector<pollfd> polled;
    for (const auto& f : files) polled.push_back({f.fd, f.events, 0});
    int timeoutMs = -1;
    // Rounded up, as 0.4 ms cut to 0 would make the loop spin until the timer is due. The upper
    // bound keeps the number within an int.
    if (limit >= 0) timeoutMs = static_cast<int>(std::min(std::ceil(limit * 1000), 2e9));
    if (::poll(polled.data(), polled.size(), timeoutMs) > 0 && (polled[0].revents & POLLIN)) {
        // Reading sets the counter back to zero; otherwise the next poll would end at once.
        std::uint64_t count = 0;
        [[maybe_unused]] auto got = ::read(polled[0].fd, &count, sizeof count);
    }
    for (std::size_t i = 0; i < files.size(); ++i) files[i].revents = polled[i].revents;
    for (std::size_t s = 0; s < sources.size(); ++s) {
        const std::size_t end = s + 1 < sources.size() ? firsts[s + 1] : files.size();
        sources[s]->dispatch(std::vector<RunLoopSource::File>(files.begin() + firsts[s], files.begin() + end));
    }
}

}  // namespace base
