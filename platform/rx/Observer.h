#pragma once

#include "base/Error.h"
#include "base/RunLoop.h"
#include "rx/detail/Sink.h"

#include <memory>

namespace rx {

template <class T>
class Observable;

// What a stream's source sends to one subscriber: values, then at most one
// error or completion; anything after the end, or after the subscriber
// disposed, is ignored. Every event reaches the subscriber on the main loop:
// sent from another thread, it is posted there, in order. A copy let go on
// another thread hands its reference to the main loop, so that the
// subscriber's callbacks are never destroyed elsewhere.
template <class T>
class Observer {
public:
    Observer(const Observer&) = default;
    Observer(Observer&&) noexcept = default;
    Observer& operator=(const Observer&) = default;
    Observer& operator=(Observer&&) noexcept = default;
    ~Observer();

    void onNext(const T& value) const;
    void onError(const base::ErrorPtr& error) const;
    void onCompleted() const;
    // True once the subscription has ended or been disposed (main thread).
    bool isStopped() const { return sink_->stopped; }

private:
    friend class Observable<T>;
    explicit Observer(std::shared_ptr<detail::Sink<T>> sink) : sink_(std::move(sink)) {}
    std::shared_ptr<detail::Sink<T>> sink_;
};

template <class T>
Observer<T>::~Observer() {
    if (sink_ && !base::RunLoop::isMainThread()) base::RunLoop::main().post([sink = std::move(sink_)] {});
}

template <class T>
void Observer<T>::onNext(const T& value) const {
    if (!base::RunLoop::isMainThread()) {
        base::RunLoop::main().post([sink = sink_, value] { sink->sendNext(value); });
        return;
    }
    sink_->sendNext(value);
}

template <class T>
void Observer<T>::onError(const base::ErrorPtr& error) const {
    if (!base::RunLoop::isMainThread()) {
        base::RunLoop::main().post([sink = sink_, error] { sink->sendError(error); });
        return;
    }
    sink_->sendError(error);
}

template <class T>
void Observer<T>::onCompleted() const {
    if (!base::RunLoop::isMainThread()) {
        base::RunLoop::main().post([sink = sink_] { sink->sendCompleted(); });
        return;
    }
    sink_->sendCompleted();
}

}  // namespace rx
