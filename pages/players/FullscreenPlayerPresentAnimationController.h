#pragma once

#include "ui/AnimatedTransitioning.h"

namespace radio {

// Brings a full-screen player in: it rises from below the screen while it,
// its title and its subtitle fade in, over a snapshot of the controller
// underneath. Holds nothing; one is made for each presentation.
class FullscreenPlayerPresentAnimationController : public ui::AnimatedTransitioning {
public:
    static constexpr double kDuration = 0.3;
    // Where the player starts below its place.
    static constexpr double kStartOffset = 300;

    double transitionDuration(const ui::TransitionContext* context) const override;
    void animateTransition(ui::TransitionContext& context) override;
};

}  // namespace radio
