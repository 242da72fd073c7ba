/*
 * Draws a wait sign of twelve fading spokes and ties its visibility to whether it is animating.
 * The two interface properties go through the same setters as code does, so values from either
 * source follow the same rules. The style decides the natural size, the line width and the colour
 * used when none is set.
 */
#include "ui/ActivityIndicatorView.h"

#include "ui/InterfaceValues.h"

#include "gfx/ImageContext.h"

#include <cmath>

namespace ui {

UI_DEFINE_VIEW_CLASS(ActivityIndicatorView, View,
    cls.property<ActivityIndicatorView>("hidesWhenStopped", [](ActivityIndicatorView& a, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("hidesWhenStopped", v);
        a.setHidesWhenStopped(*b);
        return nullptr;
    });
    cls.property<ActivityIndicatorView>("animating", [](ActivityIndicatorView& a, const base::Value& v) -> base::ErrorPtr {
        auto b = v.boolean();
        if (!b) return InterfaceValues::badValue("animating", v);
        if (*b) a.startAnimating(); else a.stopAnimating();
        return nullptr;
    });
)

ActivityIndicatorView::ActivityIndicatorView() {
    // Touches are not for this view. It starts hidden to match the field defaults: stopped, and
    // hidden when stopped.
    setUserInteractionEnabled(false);
    setHidden(true);
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::withStyle(ActivityIndicatorStyle style) {
    auto a = View::make<ActivityIndicatorView>();
    a->style_ = style;
    // The size depends on the style, so the style is set first: Large gives a 37 by 37 frame, Gray
    // 20 by 20.
    const gfx::Size s = a->intrinsicContentSize();
    a->setFrame(gfx::Rect(0, 0, s.width, s.height));
    return a;
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // While animating, the new value is just remembered and takes effect in stopAnimating(); while
    // stopped, passing false reveals the view at once.
    if (!animating_) setHidden(h);
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

gfx::Size ActivityIndicatorView::intrinsicContentSize() const {
    const bool large = style_ == ActivityIndicatorStyle::WhiteLarge || style_ == ActivityIndicatorStyle::Large;
    return large ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

void ActivityIndicatorView::draw(gfx::ImageContext& ctx, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const bool large = style_ == ActivityIndicatorStyle::WhiteLarge || style_ == ActivityIndicatorStyle::Large;
    const bool white = style_ == ActivityIndicatorStyle::White || style_ == ActivityIndicatorStyle::WhiteLarge;
    const gfx::Color colour = color_.value_or(white ? gfx::Color::whiteColor() : gfx::Color(0.5, 0.5, 0.5, 1));
    const double r = std::min(b.width(), b.height()) / 2;
    const gfx::Point c{b.midX(), b.midY()};
    ctx.setLineWidth(large ? 3 : 2);
    ctx.setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        // Spokes are 30 degrees apart, starting at -90 degrees: i = 0 has x at the centre, i = 3
        // points along positive x.
        const double a = -M_PI / 2 + i * M_PI / 6;
        // Dividing by 13 rather than 12 leaves the last spoke faintly visible: i = 11 keeps 2/13
        // of the colour's own alpha.
        ctx.setStrokeColor(colour.withAlpha(colour.alpha() * (1 - i / 13.0)));
        ctx.beginPath();
        // Each spoke runs from half to nine tenths of the radius; in a 20 by 20 view, from 5 to 9
        // units off the centre.
        ctx.moveTo({c.x + std::cos(a) * r * 0.5, c.y + std::sin(a) * r * 0.5});
        ctx.lineTo({c.x + std::cos(a) * r * 0.9, c.y + std::sin(a) * r * 0.9});
        ctx.strokePath();
    }
}

}  // namespace ui
