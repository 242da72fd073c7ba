#pragma once

#include "base/Timer.h"

#include <memory>

namespace radio {

// The one-shot refresh timer of the older tables and rows: each run of the
// owner's refresh plans the next one, 2.0 s on. The timer holds its owner
// weakly, so a screen that goes away ends its loop, and planning again
// replaces the pending firing.
class RefreshTimer {
public:
    static constexpr double kInterval = 2.0;

    RefreshTimer() = default;
    RefreshTimer(const RefreshTimer&) = delete;
    RefreshTimer& operator=(const RefreshTimer&) = delete;
    ~RefreshTimer() { invalidate(); }

    // The method of the owner runs once, the interval from now, in place of
    // what was pending.
    template <class T, class U>
    void rearm(const std::shared_ptr<U>& owner, void (T::*method)(), double interval = kInterval) {
        invalidate();
        timer_ = base::Timer::singleShot(interval, owner, method);
    }
    // The same, but a pending firing stays as it is.
    template <class T, class U>
    void armUnlessPending(const std::shared_ptr<U>& owner, void (T::*method)(), double interval = kInterval) {
        if (!isPending()) rearm(owner, method, interval);
    }
    // Nothing more fires.
    void invalidate();
    bool isPending() const { return timer_ && timer_->isValid(); }

private:
    std::shared_ptr<base::Timer> timer_;
};

}  // namespace radio
