#pragma once

#include "rx/Disposable.h"
#include "rx/Observable.h"
#include "rx/Subscriber.h"

#include <functional>
#include <memory>
#include <type_traits>

namespace rx {

// The older kind of stream, as the older components use it. It follows the
// same rules as Observable (cold unless it is a subject's, synchronous on
// the main loop, values then at most one error or completion) and is built
// on it.
template <class T>
class Signal {
public:
    using OnNext = typename Observable<T>::OnNext;
    using OnError = typename Observable<T>::OnError;
    using OnCompleted = typename Observable<T>::OnCompleted;
    using DidSubscribe = std::function<Disposable(Subscriber<T>)>;

    // The disposable returned by didSubscribe is released when the
    // subscription ends or is disposed (see Observable::SubscribeFunction).
    static Signal createSignal(DidSubscribe didSubscribe);
    // Completes at once.
    static Signal empty() { return Signal(Observable<T>::empty()); }

    explicit Signal(Observable<T> stream) : stream_(std::move(stream)) {}
    const Observable<T>& asObservable() const { return stream_; }

    Disposable subscribeNext(OnNext next, OnError error = {}, OnCompleted completed = {}) const {
        return stream_.subscribe(std::move(next), std::move(error), std::move(completed));
    }
    Disposable subscribeError(OnError error) const { return stream_.subscribe({}, std::move(error)); }
    Disposable subscribeCompleted(OnCompleted completed) const { return stream_.subscribe({}, {}, std::move(completed)); }

    template <class F>
    auto map(F transform) const -> Signal<std::decay_t<std::invoke_result_t<F&, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
        return Signal<U>(stream_.map(std::move(transform)));
    }
    // Ends with completion at the trigger's first value.
    template <class U>
    Signal takeUntil(const Signal<U>& trigger) const {
        return Signal(stream_.takeUntil(trigger.asObservable()));
    }
    // Ends with completion once the owner is gone (see Observable::takeUntil).
    Signal takeUntil(std::weak_ptr<const void> owner) const { return Signal(stream_.takeUntil(std::move(owner))); }
    // Values and completion the given seconds later; an error at once.
    Signal delay(double seconds) const { return Signal(stream_.delay(seconds)); }
    // Every signal delivers on the main loop already; this names it.
    Signal deliverOnMainThread() const { return *this; }

private:
    Observable<T> stream_;
};

template <class T>
Signal<T> Signal<T>::createSignal(DidSubscribe didSubscribe) {
    return Signal(Observable<T>::create(
        [didSubscribe = std::move(didSubscribe)](Observer<T> o) { return didSubscribe(Subscriber<T>(std::move(o))); }));
}

}  // namespace rx
