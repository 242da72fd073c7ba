/*
 * Declares a wait sign whose look comes from a style and an optional colour, and whose visibility
 * follows starting and stopping.
 */
#pragma once

#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { White, WhiteLarge, Gray, Medium, Large };

// The spinning wait sign; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
    UI_VIEW_CLASS(ActivityIndicatorView)
public:
    ActivityIndicatorView();
    static std::shared_ptr<ActivityIndicatorView> withStyle(ActivityIndicatorStyle style);
    ActivityIndicatorStyle style() const { return style_; }
    // Leaves the frame as it is; withStyle() is what sizes the view to its style.
    void setStyle(ActivityIndicatorStyle s) { style_ = s; }
    std::optional<gfx::Color> color() const { return color_; }
    void setColor(std::optional<gfx::Color> c) { color_ = std::move(c); }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size) const override { return intrinsicContentSize(); }
    // Twelve spokes round the middle, fading one after the other.
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

private:
    ActivityIndicatorStyle style_ = ActivityIndicatorStyle::White;
    // When empty, drawing falls back to white for the two White styles and to mid grey for the
    // others.
    std::optional<gfx::Color> color_;
    bool hidesWhenStopped_ = true;
    // Kept apart from the hidden flag, since a stopped indicator may stay visible.
    bool animating_ = false;
};

}  // namespace ui
