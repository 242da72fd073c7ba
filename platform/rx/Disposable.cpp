#include "rx/Disposable.h"

#include "rx/DisposeBag.h"

namespace rx {

Disposable::Disposable() : state_(std::make_shared<State>()) {}

Disposable Disposable::create(std::function<void()> action) {
    Disposable d;
    d.state_->action = std::move(action);
    return d;
}

void Disposable::dispose() const {
    if (state_->disposed) return;
    state_->disposed = true;
    // The action may drop the last other reference to this state.
    auto action = std::move(state_->action);
    state_->action = nullptr;
    if (action) action();
}

bool Disposable::isDisposed() const { return state_->disposed; }

void Disposable::disposedBy(DisposeBag& bag) const { bag.insert(*this); }

}  // namespace rx
