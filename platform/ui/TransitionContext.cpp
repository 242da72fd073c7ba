#include "ui/TransitionContext.h"

#include "ui/AnimatedTransitioning.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <algorithm>

namespace ui {

TransitionContext::TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                                     std::shared_ptr<ViewController> to, bool animated, bool interactive)
    : container_(std::move(container)), from_(std::move(from)), to_(std::move(to)), animated_(animated),
      interactive_(interactive) {}

std::shared_ptr<ViewController> TransitionContext::viewControllerForKey(TransitionKey key) const {
    return key == TransitionKey::From ? from_.lock() : to_.lock();
}

std::shared_ptr<View> TransitionContext::viewForKey(TransitionKey key) const {
    auto c = viewControllerForKey(key);
    return c ? c->view() : nullptr;
}

gfx::Rect TransitionContext::initialFrameForViewController(const ViewController& c) const {
    if (&c == from_.lock().get()) return fromInitial_;
    if (&c == to_.lock().get()) return toInitial_;
    return {};
}

gfx::Rect TransitionContext::finalFrameForViewController(const ViewController& c) const {
    if (&c == from_.lock().get()) return fromFinal_;
    if (&c == to_.lock().get()) return toFinal_;
    return {};
}

void TransitionContext::setFrames(gfx::Rect fromInitial, gfx::Rect fromFinal, gfx::Rect toInitial, gfx::Rect toFinal) {
    fromInitial_ = fromInitial;
    fromFinal_ = fromFinal;
    toInitial_ = toInitial;
    toFinal_ = toFinal;
}

void TransitionContext::completeTransition(bool didComplete) {
    if (completed_) return;
    if (interactive_ && !interactionEnded_) {
        completionPending_ = true;
        return;
    }
    finish(didComplete && !cancelled_);
}

void TransitionContext::updateInteractiveTransition(double p) {
    if (!interactionEnded_) percent_ = std::clamp(p, 0.0, 1.0);
}

void TransitionContext::finishInteractiveTransition() {
    if (interactionEnded_) return;
    interactionEnded_ = true;
    percent_ = 1;
    if (completionPending_) finish(true);
}

void TransitionContext::cancelInteractiveTransition() {
    if (interactionEnded_) return;
    interactionEnded_ = true;
    cancelled_ = true;
    percent_ = 0;
    if (completionPending_) finish(false);
}

void TransitionContext::finish(bool didComplete) {
    if (completed_) return;
    completed_ = true;
    auto keep = shared_from_this();
    if (auto f = std::move(on_complete)) f(didComplete);
    if (animator_) animator_->animationEnded(didComplete);
}

}  // namespace ui
