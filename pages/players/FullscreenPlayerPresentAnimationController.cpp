#include "pages/players/FullscreenPlayerPresentAnimationController.h"

#include "ui/TransitionContext.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace radio {

void FullscreenPlayerPresentAnimationController::animateTransition(ui::TransitionContext& context) {
    auto to = context.viewForKey(ui::TransitionKey::To);
    auto controller = context.viewControllerForKey(ui::TransitionKey::To);
    auto shared = context.shared_from_this();
    if (!to || !controller) {
        shared->completeTransition(!shared->transitionWasCancelled());
        return;
    }
    gfx::Rect final = context.finalFrameForViewController(*controller);
    if (final.isEmpty()) final = context.containerView().bounds();
    gfx::Rect start = final;
    start.origin.y = context.containerView().bounds().maxY();
    to->setFrame(start);
    if (!to->superview()) context.containerView().addSubview(to);
    ui::View::animate(
        kDuration, 0, ui::AnimationOptions::CurveEaseOut, [to, final] { to->setFrame(final); },
        [shared](bool) { shared->completeTransition(!shared->transitionWasCancelled()); });
}

}  // namespace radio
