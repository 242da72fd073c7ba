#pragma once

#include "rx/Observable.h"
#include "rx/ReplaySubject.h"
#include "rx/Signal.h"
#include "rx/Unit.h"

namespace rx {

// The end of an owner's life as a stream: an owner keeps one as a field,
// and takeUntil(lifetime.ended()) ends a subscription the moment the owner
// is destroyed (takeUntil with a weak owner notices only at the next event).
// A subscriber that comes after the end hears it at once.
class Lifetime {
public:
    Lifetime();
    ~Lifetime();
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Observable<Unit> ended() const { return ended_.asObservable(); }
    Signal<Unit> endedSignal() const { return Signal<Unit>(ended_.asObservable()); }

private:
    ReplaySubject<Unit> ended_;
};

}  // namespace rx
