#pragma once

#include "base/Error.h"
#include "rx/Disposable.h"
#include "rx/Observer.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

namespace rx {

// A stream of values of type T, then at most one error or completion. Cold:
// each subscription runs the source anew (one request per subscription),
// and nothing happens before someone subscribes. Everything is synchronous
// on the main loop; timers run on the run loop's clock.
template <class T>
class Observable {
public:
    using OnNext = std::function<void(const T&)>;
    using OnError = std::function<void(const base::ErrorPtr&)>;
    using OnCompleted = std::function<void()>;
    // Runs once per subscription. The disposable it returns is released
    // when the subscription ends or is disposed; it must not own what holds
    // the observer (hold that weakly), or the subscription keeps itself alive.
    // A source that lets go of its observer without ending it (a request
    // that has answered) ends the subscription quietly: nothing can reach it
    // any more, and its disposable is dropped without being run.
    using SubscribeFunction = std::function<Disposable(Observer<T>)>;

    static Observable create(SubscribeFunction subscribe);
    static Observable just(T value);
    static Observable empty();
    static Observable never();
    static Observable error(base::ErrorPtr error);

    Disposable subscribe(OnNext onNext, OnError onError = {}, OnCompleted onCompleted = {}) const;

    template <class F>
    auto map(F transform) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>>;
    Observable filter(std::function<bool(const T&)> predicate) const;
    // The first count values, then completion (the source is let go).
    Observable take(std::size_t count) const;
    // Ends with completion at the trigger's first value (or fails with its error).
    template <class U>
    Observable takeUntil(const Observable<U>& trigger) const;
    // Ends with completion once the owner is gone: nothing reaches the
    // subscriber after that, and the source is let go at its next event.
    // The owner is never kept alive by the stream.
    Observable takeUntil(std::weak_ptr<const void> owner) const;
    // Values and completion the given seconds later; an error at once.
    Observable delay(double seconds) const;
    // Events on the main loop. Every stream delivers there already; this
    // names it where a caller relies on it.
    Observable observeOnMain() const { return *this; }

private:
    explicit Observable(std::shared_ptr<const SubscribeFunction> s) : subscribe_(std::move(s)) {}
    std::shared_ptr<const SubscribeFunction> subscribe_;
};

}  // namespace rx

#include "rx/detail/ObservableImpl.h"
