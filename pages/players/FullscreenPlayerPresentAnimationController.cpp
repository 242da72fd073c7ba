/*
 * Brings a full-screen player in over the controller being left. animateTransition covers the
 * container with a snapshot of the outgoing view, puts the incoming view above it lowered and
 * transparent, and animates it to its place; the completion clears up and ends the transition.
 * partsOf picks out the views that are faded or sized separately, so one animation serves both the
 * live and the on-demand player.
 */
#include "pages/players/FullscreenPlayerPresentAnimationController.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "uikit/YoxLabel.h"

#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/TransitionContext.h"
#include "ui/View.h"

namespace radio {

namespace {

// The parts of a full-screen player that the presentation fades and sizes.
struct PlayerParts {
    std::shared_ptr<ui::View> titleLabel;
    std::shared_ptr<ui::View> subtitle;
    std::shared_ptr<ui::View> imageView;
};

// A controller of another class gives empty parts, and an outlet may itself be null, so each
// member is checked before use.
PlayerParts partsOf(const std::shared_ptr<ui::ViewController>& controller) {
    if (auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(controller))
        return {live->titleLabel(), live->subtitle(), live->imageView()};
    if (auto onDemand = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(controller))
        return {onDemand->titleLabel(), onDemand->subtitle(), onDemand->imageView()};
    return {};
}

}  // namespace

double FullscreenPlayerPresentAnimationController::transitionDuration(const ui::TransitionContext*) const {
    return kDuration;
}

void FullscreenPlayerPresentAnimationController::animateTransition(ui::TransitionContext& context) {
    auto from = context.viewControllerForKey(ui::TransitionKey::From);
    auto to = context.viewControllerForKey(ui::TransitionKey::To);
    if (!from || !to) {
        context.completeTransition(true);
        return;
    }
    ui::View& container = context.containerView();
    const std::shared_ptr<ui::View> fromView = from->view();
    const std::shared_ptr<ui::View> toView = to->view();

    fromView->setClipsToBounds(true);
    // The snapshot is taken while fromView still shows, and is added before toView so that it lies
    // beneath it.
    std::shared_ptr<ui::View> snapshot = fromView->snapshotView(false);
    if (snapshot) container.addSubview(snapshot);
    container.addSubview(toView);
    fromView->setHidden(true);

    const gfx::Rect bounds = container.bounds();
    toView->setFrame(bounds.offsetBy(0, kStartOffset));
    toView->setClipsToBounds(true);
    toView->setBackgroundColor(gfx::Color::clear());
    // This shift adds to the frame's offset. For a view with no transform of its own in a
    // container 600 high it is 600 / 2 - 400 = -100, so the view starts 200 below its place; at
    // 800 high it is 0 and the start is 300 below.
    toView->setTransform(
        gfx::AffineTransform::makeTranslation(0, bounds.height() / 2 - 400).concat(toView->transform()));

    const PlayerParts parts = partsOf(to);
    if (parts.titleLabel) parts.titleLabel->setAlpha(0);
    if (parts.subtitle) parts.subtitle->setAlpha(0);
    toView->setAlpha(0);
    const double imageHeight = parts.imageView ? parts.imageView->frame().height() : 0.0;

    std::weak_ptr<ui::TransitionContext> weakContext = context.shared_from_this();
    std::weak_ptr<ui::View> weakFrom = fromView, weakTo = toView, weakSnapshot = snapshot;
    ui::View::animate(
        transitionDuration(&context),
        [&] {
            // The transform is reset before the frame is set, since a view's frame is only
            // dependable under the identity transform.
            toView->setTransform(gfx::AffineTransform::identity());
            toView->setFrame(bounds);
            if (parts.imageView) {
                gfx::Rect frame = parts.imageView->frame();
                frame.size.height = imageHeight;
                parts.imageView->setFrame(frame);
            }
            if (parts.titleLabel) parts.titleLabel->setAlpha(1);
            if (parts.subtitle) parts.subtitle->setAlpha(1);
            toView->setAlpha(1);
        },
        [weakContext, weakFrom, weakTo, weakSnapshot](bool) {
            // Views and context are held weakly, so each step runs only if its object still
            // exists. The transition is completed last, once fromView shows again and the snapshot
            // is gone.
            if (auto view = weakTo.lock()) view->layer()->setMask(nullptr);
            if (auto view = weakFrom.lock()) view->setHidden(false);
            if (auto view = weakSnapshot.lock()) view->removeFromSuperview();
            if (auto c = weakContext.lock()) c->completeTransition(true);
        });
}

}  // namespace radio
