/*
 * Gets the header from ComponentView's factory and sets its text only when the title outlet holds
 * a label.
 */
#include "shell/ListHeaderView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(ListHeaderView, ComponentView,
    cls.connections().outlet("title", &ListHeaderView::title_);
)

std::shared_ptr<ListHeaderView> ListHeaderView::viewWithtitle(const std::string& title) {
    auto header = ComponentView::view<ListHeaderView>();
    if (auto label = header->title()) label->setText(title);
    return header;
}

}  // namespace radio
