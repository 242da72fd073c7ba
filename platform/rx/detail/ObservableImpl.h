/*
 * Builds cold streams out of stored subscribe functions: create only keeps the function, and
 * subscribe runs it with a new Sink wrapped in an Observer. An operator captures a copy of its
 * source and, when subscribed, subscribes to that source with callbacks that forward to its own
 * observer. Values and ends thus travel down from source to subscriber, while disposal travels
 * back up through the Disposable that each subscribe function returns. State that belongs to one
 * subscription, such as take's counter, is made inside the subscribe function, because that
 * function runs again for the next subscriber.
 */
#pragma once

// Definitions of the Observable templates; read Observable.h for the API.

#include "base/RunLoop.h"

#include <algorithm>
#include <vector>

namespace rx {

template <class T>
Observable<T> Observable<T>::create(SubscribeFunction subscribe) {
    return Observable(std::make_shared<const SubscribeFunction>(std::move(subscribe)));
}

template <class T>
Observable<T> Observable<T>::just(T value) {
    return create([value = std::move(value)](Observer<T> o) {
        o.onNext(value);
        o.onCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Observable<T>::empty() {
    return create([](Observer<T> o) {
        o.onCompleted();
        return Disposable();
    });
}

template <class T>
Observable<T> Observable<T>::never() {
    // The observer is dropped on return, so nothing feeds the sink and it is freed when subscribe
    // returns; the handle's weak pointer then finds nothing to dispose.
    return create([](Observer<T>) { return Disposable(); });
}

template <class T>
Observable<T> Observable<T>::error(base::ErrorPtr error) {
    return create([error = std::move(error)](Observer<T> o) {
        o.onError(error);
        return Disposable();
    });
}

template <class T>
Disposable Observable<T>::subscribe(OnNext onNext, OnError onError, OnCompleted onCompleted) const {
    auto sink = std::make_shared<detail::Sink<T>>();
    sink->next = std::move(onNext);
    sink->error = std::move(onError);
    sink->completed = std::move(onCompleted);
    std::weak_ptr<detail::Sink<T>> weak = sink;
    // The handle refers to the sink weakly, so keeping a handle does not keep the subscriber's
    // callbacks alive; the source has to hold the observer for that.
    auto handle = Disposable::create([weak] {
        if (auto s = weak.lock()) s->dispose();
    });
    // The source may send values, or even end, before this call returns. With just(5), the sink
    // has taken 5 and completed before attach runs, so attach disposes what it is given instead of
    // storing it.
    sink->attach((*subscribe_)(Observer<T>(sink)));
    return handle;
}

template <class T>
template <class F>
auto Observable<T>::map(F transform) const -> Observable<std::decay_t<std::invoke_result_t<F&, const T&>>> {
    using U = std::decay_t<std::invoke_result_t<F&, const T&>>;
    return Observable<U>::create([source = *this, transform = std::move(transform)](Observer<U> o) {
        return source.subscribe([o, transform](const T& v) mutable { o.onNext(transform(v)); },
                                [o](const base::ErrorPtr& e) { o.onError(e); }, [o] { o.onCompleted(); });
    });
}

template <class T>
Observable<T> Observable<T>::filter(std::function<bool(const T&)> predicate) const {
    return create([source = *this, predicate = std::move(predicate)](Observer<T> o) {
        return source.subscribe(
            [o, predicate](const T& v) {
                if (predicate(v)) o.onNext(v);
            },
            [o](const base::ErrorPtr& e) { o.onError(e); }, [o] { o.onCompleted(); });
    });
}

template <class T>
Observable<T> Observable<T>::take(std::size_t count) const {
    if (count == 0) return empty();  // the source is not even subscribed
    return create([source = *this, count](Observer<T> o) {
        auto remaining = std::make_shared<std::size_t>(count);
        return source.subscribe(
            [o, remaining](const T& v) {
                // Guards the count against wrapping below zero when the source sends again while
                // the last value is being delivered. With count 2 and values 7, 8, 9, the 8 brings
                // the count to 0 before it is passed on, so a 9 sent from inside that delivery
                // stops here.
                if (*remaining == 0) return;
                --*remaining;
                o.onNext(v);
                if (*remaining == 0) o.onCompleted();
            },
            [o](const base::ErrorPtr& e) { o.onError(e); }, [o] { o.onCompleted(); });
    });
}

template <class T>
template <class U>
Observable<T> Observable<T>::takeUntil(const Observable<U>& trigger) const {
    return create([source = *this, trigger](Observer<T> o) {
        // The trigger goes first, so that one that fires while being subscribed ends the result
        // before the source is touched. Its completion has no callback: a trigger that completes
        // without a value leaves the source running.
        auto stop = trigger.subscribe([o](const U&) { o.onCompleted(); },
                                      [o](const base::ErrorPtr& e) { o.onError(e); });
        if (o.isStopped()) return stop;
        auto sub = source.subscribe([o](const T& v) { o.onNext(v); },
                                    [o](const base::ErrorPtr& e) { o.onError(e); }, [o] { o.onCompleted(); });
        return Disposable::create([stop, sub] {
            sub.dispose();
            stop.dispose();
        });
    });
}

template <class T>
Observable<T> Observable<T>::takeUntil(std::weak_ptr<const void> owner) const {
    return create([source = *this, owner = std::move(owner)](Observer<T> o) {
        if (owner.expired()) {
            o.onCompleted();
            return Disposable();
        }
        return source.subscribe(
            [o, owner](const T& v) {
                // The owner is looked at only when an event arrives, so its going away is noticed
                // at the next value or error, which is replaced by completion.
                if (owner.expired())
                    o.onCompleted();
                else
                    o.onNext(v);
            },
            [o, owner](const base::ErrorPtr& e) {
                if (owner.expired())
                    o.onCompleted();
                else
                    o.onError(e);
            },
            [o] { o.onCompleted(); });
    });
}

template <class T>
Observable<T> Observable<T>::delay(double seconds) const {
    return create([source = *this, seconds](Observer<T> o) {
        // Held by the source's callbacks and the planned deliveries; the
        // disposal refers to it weakly.
        struct State {
            Observer<T> observer;
            std::vector<base::TaskHandle> pending;
            void plan(double seconds, std::function<void()> task) {
                // Handles of deliveries that already ran are dropped here, so the list does not
                // grow with the length of the stream.
                std::erase_if(pending, [](const base::TaskHandle& h) { return !h.isPending(); });
                pending.push_back(base::RunLoop::main().after(seconds, std::move(task)));
            }
            void cancelPending() {
                for (auto& h : pending) h.cancel();
                pending.clear();
            }
        };
        auto state = std::make_shared<State>(State{o, {}});
        auto sub = source.subscribe(
            [state, seconds](const T& v) { state->plan(seconds, [state, v] { state->observer.onNext(v); }); },
            [state](const base::ErrorPtr& e) {
                // An error overtakes the values still waiting. With a delay of 2 seconds, values
                // at 0 and 1 and an error at 1.5, neither value is delivered, as they were due at
                // 2 and 3.
                state->cancelPending();
                state->observer.onError(e);
            },
            [state, seconds] { state->plan(seconds, [state] { state->observer.onCompleted(); }); });
        // A strong pointer would close a cycle from state to observer to sink to this disposable
        // and back. If disposing the source frees the state, no delivery was pending, since a
        // pending one holds it.
        std::weak_ptr<State> weak = state;
        return Disposable::create([weak, sub] {
            sub.dispose();
            if (auto s = weak.lock()) s->cancelPending();
        });
    });
}

}  // namespace rx
