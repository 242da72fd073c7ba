#include "pages/players/FullscreenPlayerDismissAnimationController.h"

#include "ui/TransitionContext.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace radio {

void FullscreenPlayerDismissAnimationController::animateTransition(ui::TransitionContext& context) {
    auto from = context.viewForKey(ui::TransitionKey::From);
    auto shared = context.shared_from_this();
    if (!from) {
        shared->completeTransition(!shared->transitionWasCancelled());
        return;
    }
    gfx::Rect end = from->frame();
    end.origin.y = context.containerView().bounds().maxY();
    ui::View::animate(
        kDuration, 0, ui::AnimationOptions::CurveEaseIn, [from, end] { from->setFrame(end); },
        [shared](bool) { shared->completeTransition(!shared->transitionWasCancelled()); });
}

}  // namespace radio
