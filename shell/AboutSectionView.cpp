/*
 * Builds an about-page paragraph from its interface file, with AboutTextFitting setting the height
 * from the text.
 */
#include "shell/AboutSectionView.h"

#include "shell/AboutTextFitting.h"

#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(AboutSectionView, ComponentView,
    cls.connections().outlet("lbl", &AboutSectionView::lbl_);
)

std::shared_ptr<AboutSectionView> AboutSectionView::viewWithText(const std::string& text) {
    auto view = ComponentView::view<AboutSectionView>();
    view->updateWithText(text);
    return view;
}

std::shared_ptr<AboutSectionView> AboutSectionView::viewWithText(const std::string& text, double width) {
    auto view = ComponentView::view<AboutSectionView>();
    // Only the width changes here; the height from the interface file stands until updateWithText
    // replaces it, which is why the text comes last.
    gfx::Rect frame = view->frame();
    frame.size.width = width;
    view->setFrame(frame);
    view->updateWithText(text);
    return view;
}

void AboutSectionView::updateWithText(const std::string& text) { AboutTextFitting::fit(*this, lbl(), text); }

}  // namespace radio
