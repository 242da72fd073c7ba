#pragma once

#include <memory>

namespace ui {

class TransitionContext;

// What drives a transition by a gesture instead of a clock.
class InteractiveTransitioning {
public:
    virtual ~InteractiveTransitioning() = default;
    virtual void startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) = 0;
};

}  // namespace ui
