/*
 * Plays the way a presented player leaves: the controller beneath returns to its untransformed
 * place at x 0 within a third of the duration, while the player slides down by kDrop over the
 * whole of it. The end of the slide completes the transition, and a missing controller completes
 * it at once.
 */
#include "pages/players/FullscreenPlayerDismissAnimationController.h"

#include "ui/TransitionContext.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace radio {

double FullscreenPlayerDismissAnimationController::transitionDuration(const ui::TransitionContext*) const {
    return kDuration;
}

void FullscreenPlayerDismissAnimationController::animateTransition(ui::TransitionContext& context) {
    auto from = context.viewControllerForKey(ui::TransitionKey::From);
    auto to = context.viewControllerForKey(ui::TransitionKey::To);
    if (!from || !to) {
        context.completeTransition(true);
        return;
    }
    const std::shared_ptr<ui::View> fromView = from->view();
    const std::shared_ptr<ui::View> toView = to->view();
    const double duration = transitionDuration(&context);
    fromView->setClipsToBounds(true);
    ui::View::animate(duration / 3, [&] {
        toView->setTransform(gfx::AffineTransform::identity());
        gfx::Rect frame = toView->frame();
        frame.origin.x = 0;
        toView->setFrame(frame);
    });
    // The completion block holds the context weakly, so a transition already gone by then is left
    // alone.
    std::weak_ptr<ui::TransitionContext> weakContext = context.shared_from_this();
    ui::View::animate(
        duration,
        [&] { fromView->setTransform(gfx::AffineTransform::makeTranslation(0, kDrop).concat(toView->transform())); },
        [weakContext](bool) {
            if (auto c = weakContext.lock()) c->completeTransition(true);
        });
}

}  // namespace radio
