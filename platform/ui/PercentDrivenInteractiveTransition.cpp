/*
 * Passes a gesture's share and ending on to a transition's context, or holds them until there is
 * one. The start sets the context, runs the animator, then replays what was held.
 */
#include "ui/PercentDrivenInteractiveTransition.h"

#include "ui/AnimatedTransitioning.h"
#include "ui/TransitionContext.h"

#include <algorithm>

namespace ui {

void PercentDrivenInteractiveTransition::startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) {
    context_ = context;
    if (auto animator = context->animator()) animator->animateTransition(*context);
    // The share goes in before a held ending, so a finish or cancel starts from the last share
    // given.
    context->updateInteractiveTransition(percent_);
    if (pendingEnd_ == End::Finish) context->finishInteractiveTransition();
    if (pendingEnd_ == End::Cancel) context->cancelInteractiveTransition();
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double p) {
    // Held within the range: 1.3 is kept as 1.
    percent_ = std::clamp(p, 0.0, 1.0);
    if (context_) context_->updateInteractiveTransition(percent_);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition() {
    if (context_) context_->finishInteractiveTransition();
    else pendingEnd_ = End::Finish;
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition() {
    if (context_) context_->cancelInteractiveTransition();
    else pendingEnd_ = End::Cancel;
}

}  // namespace ui
