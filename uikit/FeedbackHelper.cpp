/*
 * Shows a status view with a fade and a short upward slide, and takes it away again. Presenting
 * first stops running animations and detaches the view, so that a repeated call begins from the
 * same state; dismissing does just that part.
 */
#include "uikit/FeedbackHelper.h"

#include "ui/Layer.h"
#include "ui/View.h"

namespace radio {

void FeedbackHelper::presentView(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& superView,
                                 gfx::Point centerAtPoint) {
    if (!view || !superView) return;
    view->layer()->removeAllAnimations();
    if (view->superview()) view->removeFromSuperview();

    gfx::Rect frame = view->frame();
    frame.size.width = superView->frame().width();
    view->setFrame(frame);
    // Set after the width, because changing the frame's size from its origin moves the centre.
    view->setCenter(centerAtPoint);
    view->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin |
                              ui::Autoresizing::FlexibleBottomMargin);
    superView->addSubview(view);

    view->setAlpha(0);
    // Larger y is lower, so a view meant for y = 200 starts at 210 and rises into place.
    view->setCenter({centerAtPoint.x, centerAtPoint.y + kRise});
    ui::View::animate(kFadeDuration, [view, centerAtPoint] {
        view->setAlpha(1);
        view->setCenter(centerAtPoint);
    });
}

void FeedbackHelper::dismissView(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    view->layer()->removeAllAnimations();
    if (view->superview()) view->removeFromSuperview();
}

}  // namespace radio
