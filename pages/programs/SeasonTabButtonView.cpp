/*
 * Builds a titled tab and hands a press of its button to the callback given at creation, passing
 * the tab itself; a press leaves the selected flag alone, which changes only through select and
 * deselect.
 */
#include "pages/programs/SeasonTabButtonView.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SeasonTabButtonView, ComponentView,
    cls.connections()
        .outlet("label", &SeasonTabButtonView::label_)
        .outlet("btn", &SeasonTabButtonView::btn_)
        .action("press:", &SeasonTabButtonView::press);
)

std::shared_ptr<SeasonTabButtonView> SeasonTabButtonView::viewWithTitle(const std::string& title, PressBlock pressBlock,
                                                                        ReleaseBlock releaseBlock) {
    auto tab = ComponentView::view<SeasonTabButtonView>();
    tab->pressBlock_ = std::move(pressBlock);
    tab->releaseBlock_ = std::move(releaseBlock);
    if (auto label = tab->label()) {
        label->setText(title);
        // The button says it; the label would say it twice.
        label->setIsAccessibilityElement(false);
    }
    // Label and button are weak outlets, so each is checked before use, and the button gets its
    // spoken title even when there is no label.
    if (auto button = tab->btn()) button->setAccessibilityLabel(title);
    tab->setAccessibilityLabel(title);
    tab->isSelected_ = false;
    tab->setBackgroundColor(gfx::Color::clear());
    return tab;
}

void SeasonTabButtonView::press(ui::Control&) {
    if (pressBlock_) pressBlock_(*this);
}

}  // namespace radio
