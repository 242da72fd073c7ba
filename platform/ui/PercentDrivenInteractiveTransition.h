#pragma once

#include "ui/InteractiveTransitioning.h"

#include <memory>

namespace ui {

class TransitionContext;

// Drives a transition by a share from 0 to 1 that a gesture gives, then
// finishes or cancels it. Calls that come before the transition has
// started are kept and applied when it starts.
class PercentDrivenInteractiveTransition : public InteractiveTransitioning {
public:
    void startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) override;
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    double percentComplete() const { return percent_; }
    bool isStarted() const { return context_ != nullptr; }

private:
    std::shared_ptr<TransitionContext> context_;
    double percent_ = 0;
    enum class End { None, Finish, Cancel } pendingEnd_ = End::None;
};

}  // namespace ui
