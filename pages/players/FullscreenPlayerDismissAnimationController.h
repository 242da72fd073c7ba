#pragma once

#include "ui/AnimatedTransitioning.h"

namespace radio {

// Takes a full-screen player down below the bottom of the screen in 0.5 s.
class FullscreenPlayerDismissAnimationController : public ui::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.5;

    double transitionDuration(const ui::TransitionContext* context) const override { return kDuration; }
    void animateTransition(ui::TransitionContext& context) override;
};

}  // namespace radio
