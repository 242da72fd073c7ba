#pragma once

#include "ui/Control.h"

namespace ui {

// An on/off control; a tap flips it and sends ValueChanged.
class Switch : public Control {
    UI_VIEW_CLASS(Switch)
public:
    Switch();
    // A switch keeps its own size, whatever frame it is given.
    void initWithFrame(const gfx::Rect& frame) override;
    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<gfx::Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<gfx::Color> c) { onTint_ = std::move(c); }
    gfx::Size sizeThatFits(gfx::Size size) const override { return {51, 31}; }
    gfx::Size intrinsicContentSize() const override { return {51, 31}; }
    // A rounded track (the on tint when on) and its knob.
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

protected:
    void didTapInside() override;
    bool defaultIsAccessibilityElement() const override { return true; }
    std::optional<std::string> defaultAccessibilityValue() const override { return on_ ? "1" : "0"; }
    std::uint64_t defaultAccessibilityTraits() const override { return AccessibilityTraits::Button; }

private:
    bool on_ = false;
    std::optional<gfx::Color> onTint_;
};

}  // namespace ui
