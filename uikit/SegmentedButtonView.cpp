/*
 * Builds a titled segment from its interface file and turns its button's events into feedback.
 * Press and release dim and restore the title, while a selection shows the indicator and tells the
 * callback. The selected flag is kept apart from that event and is set by select and unselect,
 * which the segment's owner calls.
 */
#include "uikit/SegmentedButtonView.h"

namespace radio {

// These names tie the interface file's outlets and actions to the members, so a rename has to be
// made on both sides.
UI_DEFINE_VIEW_CLASS(SegmentedButtonView, ComponentView,
    cls.connections()
        .outlet("titleLabel", &SegmentedButtonView::titleLabel_)
        .outlet("selectedIndicator", &SegmentedButtonView::selectedIndicator_)
        .outlet("button", &SegmentedButtonView::button_)
        .action("press:", &SegmentedButtonView::press)
        .action("release:", &SegmentedButtonView::release)
        .action("selectWithButton:", &SegmentedButtonView::selectWithButton);
)

std::shared_ptr<SegmentedButtonView> SegmentedButtonView::viewWithTtitle(
    const std::string& title, std::function<void(SegmentedButtonView&)> selectedBlock) {
    auto segment = ComponentView::view<SegmentedButtonView>();
    segment->selectedBlock = std::move(selectedBlock);
    // Outlets may be absent, so each one is checked before use.
    if (auto indicator = segment->selectedIndicator()) indicator->setHidden(true);
    if (auto label = segment->titleLabel()) label->setText(title);
    if (auto button = segment->button()) {
        button->setAccessibilityHint(title);
        // VoiceOver names the segment by its title, as a person reads it.
        button->setAccessibilityLabel(title);
    }
    segment->isSelected_ = false;
    return segment;
}

void SegmentedButtonView::press(ui::Control&) {
    // The dimming lasts until release sets the alpha back to 1, so each event that ends a touch
    // has to lead there.
    if (auto label = titleLabel()) label->setAlpha(0.6);
}

void SegmentedButtonView::release(ui::Control&) {
    if (auto label = titleLabel()) label->setAlpha(1.0);
}

void SegmentedButtonView::selectWithButton(ui::Control&) {
    if (auto indicator = selectedIndicator()) indicator->setHidden(false);
    // The callback runs last, so any change it makes to the indicator, for instance through select
    // or unselect, stands. The flag isSelected_ is still the old one when it starts.
    if (selectedBlock) selectedBlock(*this);
}

void SegmentedButtonView::select() {
    if (auto indicator = selectedIndicator()) indicator->setHidden(true);
    isSelected_ = true;
}

void SegmentedButtonView::unselect() {
    if (auto indicator = selectedIndicator()) indicator->setHidden(true);
    isSelected_ = false;
}

// The label is the only place the title is read from, so without a label the answer is empty.
std::string SegmentedButtonView::title() const {
    auto label = titleLabel();
    return label ? label->text() : std::string();
}

}  // namespace radio
