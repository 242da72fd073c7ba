/*
 * Builds an about-page heading from its interface file and leaves the sizing to AboutTextFitting,
 * so a view without its label outlet keeps its size.
 */
#include "shell/AboutHeaderView.h"

#include "shell/AboutTextFitting.h"

#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(AboutHeaderView, ComponentView,
    cls.connections().outlet("lbl", &AboutHeaderView::lbl_);
)

std::shared_ptr<AboutHeaderView> AboutHeaderView::viewWithText(const std::string& text) {
    auto view = ComponentView::view<AboutHeaderView>();
    view->updateWithText(text);
    return view;
}

void AboutHeaderView::updateWithText(const std::string& text) { AboutTextFitting::fit(*this, lbl(), text); }

}  // namespace radio
