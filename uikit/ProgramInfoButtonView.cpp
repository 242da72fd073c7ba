/*
 * Builds a titled button from its interface file and passes its presses to a callback. Pressing
 * leaves the selected flag alone; that changes through setIsSelected.
 */
#include "uikit/ProgramInfoButtonView.h"

#include "base/TextCase.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(ProgramInfoButtonView, ComponentView,
    cls.connections()
        .outlet("label", &ProgramInfoButtonView::label_)
        .outlet("button", &ProgramInfoButtonView::button_)
        .action("press:", &ProgramInfoButtonView::press);
)

std::shared_ptr<ProgramInfoButtonView> ProgramInfoButtonView::viewWithTitle(
    const std::string& title, std::function<void(ProgramInfoButtonView&)> pressBlock) {
    auto view = ComponentView::view<ProgramInfoButtonView>();
    view->pressBlock = std::move(pressBlock);
    if (auto label = view->label()) {
        label->setText(base::TextCase::uppercased(title));
        // Only the button speaks the title, so VoiceOver does not meet it twice.
        label->setIsAccessibilityElement(false);
    }
    // The title is given as passed in, not in the label's capitals.
    if (auto button = view->button()) button->setAccessibilityLabel(title);
    return view;
}

void ProgramInfoButtonView::press(ui::Control&) {
    if (pressBlock) pressBlock(*this);
}

}  // namespace radio
