#pragma once

#include <functional>
#include <memory>

namespace rx {

class DisposeBag;

// The handle of a subscription or of any resource to release. Copies share
// one state: disposing any copy disposes it for all, and the action runs at
// most once. Dropping a handle does not dispose: a subscription lives as long
// as its source feeds it, until it ends or is disposed.
class Disposable {
public:
    // A handle with nothing to dispose.
    Disposable();
    static Disposable create(std::function<void()> action);

    void dispose() const;
    // True once dispose() ran on this handle or one of its copies.
    bool isDisposed() const;
    // Hands the disposal to the bag (disposed with it).
    void disposedBy(DisposeBag& bag) const;

private:
    struct State {
        std::function<void()> action;
        bool disposed = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace rx
