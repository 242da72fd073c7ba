#pragma once

#include "rx/Observable.h"
#include "rx/Signal.h"
#include "rx/Subject.h"

#include <memory>
#include <utility>

namespace rx {

// A value that tells its observers of every change: what a class exposes as
// an observed property (a player's rate, a progress's completed fraction).
// Every set() is a change, also of an equal value, as with the platform's
// key-value observation; observers that care compare themselves. When the
// property goes away with its owner, every observation completes. Main
// thread only.
template <class T>
class ObservableProperty {
public:
    explicit ObservableProperty(T initial = T{}) : state_(std::make_shared<State>(std::move(initial))) {}
    ~ObservableProperty() {
        state_->alive = false;
        state_->changes.onCompleted();
    }
    ObservableProperty(const ObservableProperty&) = delete;
    ObservableProperty& operator=(const ObservableProperty&) = delete;

    const T& get() const { return state_->value; }
    void set(T value) {
        state_->value = value;
        // A copy: an observer may set the property again while others hear this.
        state_->changes.onNext(value);
    }

    // The current value first, then every later one.
    Observable<T> values() const {
        return Observable<T>::create([state = state_](Observer<T> o) {
            if (state->alive) o.onNext(state->value);
            return state->changes.asObservable().subscribe([o](const T& v) { o.onNext(v); },
                                                           [o](const base::ErrorPtr& e) { o.onError(e); },
                                                           [o] { o.onCompleted(); });
        });
    }
    // Every later value only.
    Observable<T> changes() const { return state_->changes.asObservable(); }
    // values() as an older signal.
    Signal<T> signal() const { return Signal<T>(values()); }

private:
    struct State {
        explicit State(T v) : value(std::move(v)) {}
        T value;
        Subject<T> changes;
        bool alive = true;
    };
    std::shared_ptr<State> state_;
};

}  // namespace rx
