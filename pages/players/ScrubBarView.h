#pragma once

#include "uikit/ComponentView.h"

#include <functional>
#include <memory>

namespace ui {
class GestureRecognizer;
class ImageView;
class PanGestureRecognizer;
}  // namespace ui

namespace radio {

// A knob dragged over a track with one finger: its value runs from 0 at
// the left end to 1 at the right, and the update block hears every move.
// Its content comes from its interface file; nothing in the application
// shows one yet.
class ScrubBarView : public ComponentView {
    UI_VIEW_CLASS(ScrubBarView)
public:
    static std::shared_ptr<ScrubBarView> viewWithUpdateBlock(std::function<void(float value)> updateBlock);

    // The finger's place over the track becomes the value, while it moves.
    void pan(ui::GestureRecognizer& recognizer);
    float currentValue() const { return value_; }
    // Clamped to 0..1; the knob follows.
    void setCurrentValue(float value) { moveToValue(value); }
    // From the pan's start to its end, cancellation or failure.
    bool isScrubbing() const { return isScrubbing_; }

    std::shared_ptr<ui::ImageView> scrubImage() const { return scrubImage_.lock(); }
    const std::shared_ptr<ui::View>& scrubButton() const { return scrubButton_; }

private:
    void moveToValue(float value);

    float value_ = 0;
    std::function<void(float)> updateBlock_;
    bool isScrubbing_ = false;
    std::shared_ptr<ui::PanGestureRecognizer> panRecognizer_;
    std::weak_ptr<ui::ImageView> scrubImage_;
    std::shared_ptr<ui::View> scrubButton_;
};

}  // namespace radio
