#include "uikit/FeedbackHelper.h"

#include "ui/Layer.h"
#include "ui/View.h"

namespace radio {

void FeedbackHelper::presentView(const std::shared_ptr<ui::View>& view, ui::View& superView, gfx::Point centerAtPoint) {
    if (!view) return;
    view->layer()->removeAllAnimations();
    view->removeFromSuperview();
    gfx::Rect f = view->frame();
    f.size.width = superView.frame().width();
    view->setFrame(f);
    view->setCenter(centerAtPoint);
    view->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin |
                              ui::Autoresizing::FlexibleBottomMargin);
    superView.addSubview(view);
    view->setAlpha(0);
    view->setCenter({centerAtPoint.x, centerAtPoint.y + kDrop});
    std::weak_ptr<ui::View> weak = view;
    ui::View::animate(kFadeDuration, [weak, centerAtPoint] {
        if (auto v = weak.lock()) {
            v->setAlpha(1);
            v->setCenter(centerAtPoint);
        }
    });
}

void FeedbackHelper::dismissView(ui::View& view) {
    view.layer()->removeAllAnimations();
    if (view.superview()) view.removeFromSuperview();
}

}  // namespace radio
