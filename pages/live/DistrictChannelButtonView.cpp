/*
 * Shows one name in two stacked weights and reports taps through a closure. The factory fills both
 * labels with the same text, so selecting a row only swaps which of them is hidden. That
 * visibility is the sole record of the selection; there is no separate flag to keep in step.
 */
#include "pages/live/DistrictChannelButtonView.h"

#include "ui/Button.h"
#include "ui/Label.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(DistrictChannelButtonView, ComponentView,
    cls.connections()
        .outlet("label", &DistrictChannelButtonView::label_)
        .outlet("boldLabel", &DistrictChannelButtonView::boldLabel_)
        .outlet("button", &DistrictChannelButtonView::button_)
        .action("pressed:", &DistrictChannelButtonView::pressed);
)

std::shared_ptr<DistrictChannelButtonView> DistrictChannelButtonView::viewWithLabel(
    const std::string& text, std::function<void()> channelPressed) {
    auto row = ComponentView::view<DistrictChannelButtonView>();
    for (const auto& l : {row->label(), row->boldLabel()}) {
        if (!l) continue;
        l->setText(text);
        // Both labels are hidden from VoiceOver, otherwise the name could be read in addition to
        // the button.
        l->setAccessibilityElementsHidden(true);
        l->setIsAccessibilityElement(false);
    }
    if (auto b = row->button()) b->setAccessibilityLabel(text);
    // The row owns this closure, so one that holds the row strongly would keep it alive.
    row->channelPressed = std::move(channelPressed);
    // Sets the starting state whatever the interface file shows, so that exactly one weight is
    // visible.
    row->deselect();
    return row;
}

void DistrictChannelButtonView::select() {
    if (auto l = boldLabel()) l->setHidden(false);
    if (auto l = label()) l->setHidden(true);
}

void DistrictChannelButtonView::deselect() {
    if (auto l = boldLabel()) l->setHidden(true);
    if (auto l = label()) l->setHidden(false);
}

// Without a bold label the row counts as not selected, even after select.
bool DistrictChannelButtonView::isSelected() const {
    auto l = boldLabel();
    return l && !l->isHidden();
}

void DistrictChannelButtonView::pressed(ui::Control&) {
    if (channelPressed) channelPressed();
}

}  // namespace radio
