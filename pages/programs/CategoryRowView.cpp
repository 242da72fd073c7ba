/*
 * Shows a title in one of two overlapping states, a regular or a bold label, with a button that
 * takes the touch. The factory fills the row and leaves it deselected. A press only runs the
 * caller's block, so the highlight changes only through select() and deselect().
 */
#include "pages/programs/CategoryRowView.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(CategoryRowView, ComponentView,
    cls.connections()
        .outlet("regularTitle", &CategoryRowView::regularTitle_)
        .outlet("boldTitle", &CategoryRowView::boldTitle_)
        .outlet("btn", &CategoryRowView::btn_)
        .action("press:", &CategoryRowView::press);
)

std::shared_ptr<CategoryRowView> CategoryRowView::viewWithTitle(const std::string& title,
                                                                std::function<void()> selectedBlock) {
    auto row = ComponentView::view<CategoryRowView>();
    for (const auto& label : {row->regularTitle(), row->boldTitle()}) {
        if (!label) continue;
        label->setText(title);
        // The button speaks the title, so VoiceOver doesn't stop on the label as well.
        label->setIsAccessibilityElement(false);
    }
    if (auto button = row->btn()) button->setAccessibilityLabel(title);
    row->selectedBlock = std::move(selectedBlock);
    // Hides the bold label and sets the button's traits, so a new row starts with one title
    // showing.
    row->deselect();
    return row;
}

void CategoryRowView::select() {
    selected_ = true;
    if (auto bold = boldTitle()) bold->setHidden(false);
    if (auto regular = regularTitle()) regular->setHidden(true);
    // Bold is what the eye sees; VoiceOver says it.
    if (auto button = btn()) button->setAccessibilityTraits(ui::AccessibilityTraits::Button | ui::AccessibilityTraits::Selected);
}

void CategoryRowView::deselect() {
    selected_ = false;
    if (auto bold = boldTitle()) bold->setHidden(true);
    if (auto regular = regularTitle()) regular->setHidden(false);
    if (auto button = btn()) button->setAccessibilityTraits(ui::AccessibilityTraits::Button);
}

void CategoryRowView::press(ui::Control&) {
    // With an empty block a press does nothing; calling it unchecked would throw
    // std::bad_function_call.
    if (selectedBlock) selectedBlock();
}

}  // namespace radio
