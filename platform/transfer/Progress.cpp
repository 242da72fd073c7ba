/*
 * Keeps a completed and a total count under a mutex and publishes their ratio as a stream. A
 * change posts the new fraction to the main loop for the observers registered at that moment; a
 * new subscriber first gets the current fraction, and completion comes when the Progress is
 * destroyed. The streams refer to the shared state weakly, so an open subscription does not keep
 * it alive.
 */
#include "transfer/Progress.h"

#include "base/RunLoop.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace transfer {

struct Progress::State {
    mutable std::mutex mu;
    long long completed = 0;
    // Negative means the total is not known.
    long long total = -1;
    // Each observer with the number that removes it again.
    std::vector<std::pair<std::uint64_t, rx::Observer<double>>> observers;
    std::uint64_t nextObserver = 1;

    double fraction() const {
        // An unknown or zero total gives 0 and avoids a division by zero. Otherwise 50 of 200
        // gives 0.25, and 150 of 100 is held at 1.
        if (total <= 0) return 0;
        return std::clamp(double(completed) / double(total), 0.0, 1.0);
    }
};

Progress::Progress() : state_(std::make_shared<State>()) {}

Progress::~Progress() {
    std::vector<std::pair<std::uint64_t, rx::Observer<double>>> observers;
    {
        std::lock_guard lock(state_->mu);
        // Taken out under the lock but completed after it: on the main thread completion runs the
        // disposal from fractionCompletedValues at once, which locks the same mutex.
        observers.swap(state_->observers);
    }
    for (auto& [id, o] : observers) o.onCompleted();
}

double Progress::fractionCompleted() const {
    std::lock_guard lock(state_->mu);
    return state_->fraction();
}

long long Progress::completedUnitCount() const {
    std::lock_guard lock(state_->mu);
    return state_->completed;
}

long long Progress::totalUnitCount() const {
    std::lock_guard lock(state_->mu);
    return state_->total;
}

void Progress::setUnitCounts(long long completed, long long total) {
    // Posted under the lock, so that changes from several threads reach the
    // main loop in the order they were made; on the main thread too, so
    // that no observer runs in the middle of a change.
    std::lock_guard lock(state_->mu);
    state_->completed = std::max(0LL, completed);
    state_->total = total < 0 ? -1 : total;
    if (state_->observers.empty()) return;
    // The task works on a copy of the list; an observer that is disposed before it runs ignores
    // the value.
    base::RunLoop::main().post([observers = state_->observers, fraction = state_->fraction()] {
        for (auto& [id, o] : observers) o.onNext(fraction);
    });
}

rx::Observable<double> Progress::fractionCompletedValues() const {
    std::weak_ptr<State> weak = state_;
    return rx::Observable<double>::create([weak](rx::Observer<double> o) {
        auto state = weak.lock();
        if (!state) {
            o.onCompleted();
            return rx::Disposable();
        }
        std::uint64_t id = 0;
        double now = 0;
        {
            // Registering and reading the fraction under one lock leaves no gap: an earlier change
            // is contained in now, a later one is posted to this observer.
            std::lock_guard lock(state->mu);
            id = state->nextObserver++;
            now = state->fraction();
            state->observers.emplace_back(id, o);
        }
        // Sent without the lock, since the subscriber's code may call back into this Progress.
        o.onNext(now);
        return rx::Disposable::create([weak, id] {
            auto state = weak.lock();
            if (!state) return;
            std::lock_guard lock(state->mu);
            std::erase_if(state->observers, [id](const auto& entry) { return entry.first == id; });
        });
    });
}

}  // namespace transfer
