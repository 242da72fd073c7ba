#pragma once

#include "rx/Signal.h"
#include "rx/Subject.h"

namespace rx {

// The older kind of subject: a hot signal fed by hand; subscribers hear only
// what is sent after they subscribed. Copies share one subject.
template <class T>
class SignalSubject {
public:
    void sendNext(const T& value) const { subject_.onNext(value); }
    void sendError(const base::ErrorPtr& error) const { subject_.onError(error); }
    void sendCompleted() const { subject_.onCompleted(); }

    Signal<T> asSignal() const { return Signal<T>(subject_.asObservable()); }
    bool hasSubscribers() const { return subject_.hasObservers(); }

private:
    Subject<T> subject_;
};

}  // namespace rx
