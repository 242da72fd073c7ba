#pragma once

#include <memory>

namespace ui {

class AnimatedTransitioning;
class InteractiveTransitioning;
class ViewController;

// Gives a presented controller its own animators and, for a transition
// that a gesture drives, its interaction controller. No answer (the
// defaults) means the platform's own transition.
class TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForPresentedController(
        ViewController& presented, ViewController& presenting, ViewController& source) {
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForDismissedController(ViewController& dismissed) {
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForPresentation(AnimatedTransitioning& animator) {
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(AnimatedTransitioning& animator) {
        return nullptr;
    }
};

}  // namespace ui
