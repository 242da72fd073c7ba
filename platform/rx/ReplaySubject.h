#pragma once

#include "rx/Observable.h"
#include "rx/detail/SubjectCore.h"

#include <cstddef>

namespace rx {

// A subject that keeps its last bufferSize values: a new subscriber first
// receives those, then everything sent later (or the end, once it came).
// Copies share one subject.
template <class T>
class ReplaySubject {
public:
    explicit ReplaySubject(std::size_t bufferSize) : core_(std::make_shared<detail::SubjectCore<T>>(bufferSize)) {}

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
