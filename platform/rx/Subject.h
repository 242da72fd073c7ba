#pragma once

#include "rx/Observable.h"
#include "rx/detail/SubjectCore.h"

namespace rx {

// A hot stream fed by hand: subscribers hear only what is sent after they
// subscribed. After its end a new subscriber gets the end at once. Copies
// share one subject.
template <class T>
class Subject {
public:
    Subject() : core_(std::make_shared<detail::SubjectCore<T>>(0)) {}

    void onNext(const T& value) const { core_->onNext(value); }
    void onError(const base::ErrorPtr& error) const { core_->onError(error); }
    void onCompleted() const { core_->onCompleted(); }

    Observable<T> asObservable() const {
        return Observable<T>::create([core = core_](Observer<T> o) { return core->subscribe(std::move(o)); });
    }
    bool hasObservers() const { return core_->hasObservers(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
