#pragma once

#include "rx/Observer.h"

namespace rx {

template <class T>
class Signal;

// The receiving side of one subscription to an older signal, as its source
// sees it: values, then at most one error or completion. The rules of
// Observer apply.
template <class T>
class Subscriber {
public:
    void sendNext(const T& value) const { observer_.onNext(value); }
    void sendError(const base::ErrorPtr& error) const { observer_.onError(error); }
    void sendCompleted() const { observer_.onCompleted(); }

private:
    friend class Signal<T>;
    explicit Subscriber(Observer<T> observer) : observer_(std::move(observer)) {}
    Observer<T> observer_;
};

}  // namespace rx
