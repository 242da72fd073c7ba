#pragma once

#include "ui/AnimatedTransitioning.h"

namespace radio {

// Takes a full-screen player away: it drops 800 points down while the
// controller underneath settles back into place. Holds nothing; one is
// made for each dismissal.
class FullscreenPlayerDismissAnimationController : public ui::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.5;
    static constexpr double kDrop = 800;

    double transitionDuration(const ui::TransitionContext* context) const override;
    void animateTransition(ui::TransitionContext& context) override;
};

}  // namespace radio
