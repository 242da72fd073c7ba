#pragma once

namespace ui {

class TransitionContext;

// An animator of a custom presentation or dismissal: it moves the views of
// the context and tells the context when it is done (completeTransition).
class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual double transitionDuration(const TransitionContext* context) const = 0;
    virtual void animateTransition(TransitionContext& context) = 0;
    // After the transition has completed or was cancelled.
    virtual void animationEnded(bool transitionCompleted) {}
};

}  // namespace ui
