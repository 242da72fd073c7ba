#pragma once

#include "base/Error.h"
#include "rx/Disposable.h"

#include <functional>
#include <utility>

namespace rx::detail {

// The receiving end of one subscription: the subscriber's callbacks, the
// stream grammar (values, then at most one error or completion, then
// nothing) and the upstream resource to release when it ends.
//
// Ownership runs from the source to the subscriber: whatever feeds the
// subscription (a subject, a timer, a request) holds the sink, and the sink
// holds only the upstream's disposable, which refers back weakly. So a
// subscription nobody feeds any more is freed, and no cycle is formed.
template <class T>
struct Sink {
    std::function<void(const T&)> next;
    std::function<void(const base::ErrorPtr&)> error;
    std::function<void()> completed;
    Disposable upstream;
    bool stopped = false;
    int delivering = 0;

    void sendNext(const T& value) {
        if (stopped) return;
        ++delivering;
        if (next) next(value);
        --delivering;
        if (stopped && delivering == 0) release();
    }

    void sendError(const base::ErrorPtr& e) {
        if (stopped) return;
        stopped = true;
        ++delivering;
        if (error) error(e);
        --delivering;
        finish();
    }

    void sendCompleted() {
        if (stopped) return;
        stopped = true;
        ++delivering;
        if (completed) completed();
        --delivering;
        finish();
    }

    void dispose() {
        if (stopped) return;
        stopped = true;
        finish();
    }

    // Sets the upstream once the source has been subscribed; a subscription
    // that already ended while subscribing releases it at once.
    void attach(Disposable d) {
        if (stopped)
            d.dispose();
        else
            upstream = std::move(d);
    }

private:
    void finish() {
        auto up = std::exchange(upstream, Disposable());
        up.dispose();
        if (delivering == 0) release();
    }
    // The callbacks go as soon as none of them runs, so that whatever they
    // captured is freed with the subscription's end.
    void release() {
        next = nullptr;
        error = nullptr;
        completed = nullptr;
    }
};

}  // namespace rx::detail
