#pragma once

#include "base/Date.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace base {

// A timer on the main run loop, keyed on the loop's monotonic clock, so a
// change of the wall clock neither stalls nor bunches it. A repeating timer
// keeps its schedule: each firing is planned at the previous planned time
// plus the interval, so a late firing does not shift the later ones (missed
// firings are skipped). The loop keeps a timer alive until it has ended.
//
// The owner forms hold the owner weakly: once it is gone the timer runs
// nothing and ends, so a timer never outlives the object it works for. The
// owner is kept alive for the length of each callback.
//
// Main loop only, except that a timer may be made on another thread: it is
// then planned from the main loop.
template <class T, class U>
std::function<void()> callOnOwner(const std::shared_ptr<U>& owner, void (T::*method)());

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Owner = std::weak_ptr<const void>;

    static std::shared_ptr<Timer> repeating(double interval, std::function<void()> onTimeout);
    static std::shared_ptr<Timer> singleShot(double delay, std::function<void()> onTimeout);
    static std::shared_ptr<Timer> repeating(double interval, Owner owner, std::function<void()> onTimeout);
    static std::shared_ptr<Timer> singleShot(double delay, Owner owner, std::function<void()> onTimeout);
    // The owner forms for a method of the owner (of its class or a base),
    // called on the owner while it lives.
    template <class T, class U>
    static std::shared_ptr<Timer> repeating(double interval, const std::shared_ptr<U>& owner, void (T::*method)()) {
        return repeating(interval, Owner(owner), callOnOwner(owner, method));
    }
    template <class T, class U>
    static std::shared_ptr<Timer> singleShot(double delay, const std::shared_ptr<U>& owner, void (T::*method)()) {
        return singleShot(delay, Owner(owner), callOnOwner(owner, method));
    }

    // Plans the next firing one interval from now, also for a timer that
    // has already ended (a fired one-shot timer runs again).
    void restart();
    void invalidate();
    bool isValid() const { return valid_; }
    // Fires now, out of schedule; a one-shot timer then ends.
    void fire();

    Date fireDate() const;
    void setFireDate(Date date);
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }

    std::function<void()> on_timeout;

private:
    friend class RunLoop;
    Timer(double interval, bool repeats);
    static std::shared_ptr<Timer> make(double interval, bool repeats, std::function<void()> onTimeout);
    // Runs the callback for the owner, if it still lives; false when the
    // owner is gone (the timer has then ended).
    bool run();

    double interval_;
    bool repeats_;
    bool valid_ = true;
    bool hasOwner_ = false;
    Owner owner_;
    double fireTime_ = 0;  // on the loop's monotonic clock
    std::uint64_t seq_ = 0;
    std::uint64_t epoch_ = 0;
};

// The call of an owner's method for the owner forms of timers and delayed
// work: it holds the owner weakly and does nothing once it is gone.
template <class T, class U>
std::function<void()> callOnOwner(const std::shared_ptr<U>& owner, void (T::*method)()) {
    std::weak_ptr<T> weak = std::static_pointer_cast<T>(owner);
    return [weak, method] {
        if (auto self = weak.lock()) (self.get()->*method)();
    };
}

}  // namespace base
