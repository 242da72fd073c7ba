/*
 * Turns a one-finger pan into a value and a knob position. Both pan and setCurrentValue go through
 * moveToValue, which keeps value and knob together, but only pan calls the update block.
 */
#include "pages/players/ScrubBarView.h"

#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"

#include <algorithm>
#include <cmath>

namespace radio {

UI_DEFINE_VIEW_CLASS(ScrubBarView, ComponentView,
    cls.connections()
        .outlet("scrubImage", &ScrubBarView::scrubImage_)
        .outlet("scrubButton", &ScrubBarView::scrubButton_);
)

std::shared_ptr<ScrubBarView> ScrubBarView::viewWithUpdateBlock(std::function<void(float value)> updateBlock) {
    auto bar = ComponentView::view<ScrubBarView>();
    bar->updateBlock_ = std::move(updateBlock);
    bar->value_ = 0;
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    pan->minimumNumberOfTouches = 1;
    pan->maximumNumberOfTouches = 1;
    // The recogniser lives in the bar, so its action never outlasts it.
    ScrubBarView* self = bar.get();
    pan->addTarget(self, [self](ui::GestureRecognizer& recognizer) { self->pan(recognizer); });
    bar->addGestureRecognizer(pan);
    bar->panRecognizer_ = pan;
    return bar;
}

void ScrubBarView::pan(ui::GestureRecognizer& recognizer) {
    const ui::GestureState state = recognizer.state();
    isScrubbing_ = state == ui::GestureState::Began || state == ui::GestureState::Changed;
    // The end of the pan only clears the scrubbing flag; the value stays where the last movement
    // left it.
    if (state == ui::GestureState::Ended) return;
    const auto& content = contentView();
    const double width = content ? content->frame().width() : 0.0;
    // A track of no width has no place to measure by.
    if (!(width > 0)) return;
    // On a track 200 wide, a finger at x = 50 gives 0.25, and one at 250 gives 1.25, which is
    // clamped to 1. The block runs afterwards and so receives the clamped value.
    moveToValue(static_cast<float>(recognizer.locationInView(recognizer.view()).x / width));
    if (updateBlock_) updateBlock_(value_);
}

void ScrubBarView::moveToValue(float value) {
    // NaN is tested separately because std::clamp would let it through to the knob's position.
    value_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    const auto& content = contentView();
    if (scrubButton_ && content) {
        gfx::Point centre = scrubButton_->center();
        centre.x = value_ * content->frame().width();
        scrubButton_->setCenter(centre);
    }
}

}  // namespace radio
