#pragma once

#include "rx/Observable.h"

#include <deque>
#include <memory>
#include <utility>

namespace rx {

// Pairs the values of two streams in order: both are subscribed together,
// a value that comes first waits for its partner. Fails with the first
// error of either; completes once one side has completed and none of its
// values is left waiting.
template <class A, class B>
Observable<std::pair<A, B>> zip(const Observable<A>& first, const Observable<B>& second) {
    using Pair = std::pair<A, B>;
    return Observable<Pair>::create([first, second](Observer<Pair> o) {
        struct State {
            Observer<Pair> observer;
            std::deque<A> as;
            std::deque<B> bs;
            bool aDone = false;
            bool bDone = false;
            void emit() {
                while (!as.empty() && !bs.empty()) {
                    Pair pair(std::move(as.front()), std::move(bs.front()));
                    as.pop_front();
                    bs.pop_front();
                    observer.onNext(pair);
                }
                if ((aDone && as.empty()) || (bDone && bs.empty())) observer.onCompleted();
            }
        };
        auto state = std::make_shared<State>(State{o, {}, {}});
        auto fail = [state](const base::ErrorPtr& e) { state->observer.onError(e); };
        auto a = first.subscribe(
            [state](const A& v) {
                state->as.push_back(v);
                state->emit();
            },
            fail,
            [state] {
                state->aDone = true;
                state->emit();
            });
        if (o.isStopped()) return a;
        auto b = second.subscribe(
            [state](const B& v) {
                state->bs.push_back(v);
                state->emit();
            },
            fail,
            [state] {
                state->bDone = true;
                state->emit();
            });
        return Disposable::create([a, b] {
            a.dispose();
            b.dispose();
        });
    });
}

}  // namespace rx
