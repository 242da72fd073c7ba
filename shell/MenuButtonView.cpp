/*
 * Builds a menu item and runs its block on a press; selection is kept nowhere but in the
 * highlight's hidden flag. An item changes only its own highlight, so the one selected before must
 * be given setDisabled() by other code.
 */
#include "shell/MenuButtonView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(MenuButtonView, ComponentView,
    cls.connections()
        .outlet("backgound", &MenuButtonView::backgound_)
        .outlet("title", &MenuButtonView::title_)
        .outlet("btn", &MenuButtonView::btn_)
        .action("press:", &MenuButtonView::press);
)

std::shared_ptr<MenuButtonView> MenuButtonView::viewWithTitle(const std::string& title, std::function<void()> pressBlock) {
    auto item = ComponentView::view<MenuButtonView>();
    if (auto label = item->title()) {
        label->setText(title);
        label->setAccessibilityElementsHidden(true);
    }
    if (auto button = item->btn()) button->setAccessibilityLabel(title);
    item->pressedBlock = std::move(pressBlock);
    item->setDisabled();
    return item;
}

void MenuButtonView::setEnabled() {
    if (auto highlight = backgound()) highlight->setHidden(false);
}

void MenuButtonView::setDisabled() {
    if (auto highlight = backgound()) highlight->setHidden(true);
}

void MenuButtonView::press(ui::Control&) {
    // The block may replace the menu's items; this one stays until it returns.
    auto self = sharedFromThis();
    if (pressedBlock) pressedBlock();
    // Comes after the block, so a block that deselects all items, this one included, still leaves
    // the pressed one highlighted.
    setEnabled();
}

void MenuButtonView::redrawTitle() {
    if (auto label = title()) label->redraw();
}

}  // namespace radio
