#pragma once

#include "ui/AnimatedTransitioning.h"

namespace radio {

// Brings a full-screen player up from the bottom of the screen over the
// root view in 0.3 s; a pan on the mini-player bar can drive it.
class FullscreenPlayerPresentAnimationController : public ui::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.3;

    double transitionDuration(const ui::TransitionContext* context) const override { return kDuration; }
    void animateTransition(ui::TransitionContext& context) override;
};

}  // namespace radio
