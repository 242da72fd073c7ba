/*
 * Draws a panel that blurs and tints whatever the context already holds beneath it, so only what
 * is painted earlier can show through. Interface values or code pick the style, and draw reads it
 * on each pass. The constructor adds one content view as a direct subview, and layout keeps it at
 * the full bounds.
 */
#include "ui/VisualEffectView.h"

#include "ui/InterfaceValues.h"

#include "gfx/ImageContext.h"
#include "gfx/ImageFilters.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(VisualEffectView, View,
    cls.property<VisualEffectView>("effect", [](VisualEffectView& e, const base::Value& v) -> base::ErrorPtr {
        auto s = v.string();
        // A value that is not a string and a string that matches no style end in the same error.
        // None has no name here, so it cannot be set by this property.
        if (!s) return InterfaceValues::badValue("effect", v);
        if (*s == "extraLight") e.setEffect(BlurEffectStyle::ExtraLight);
        else if (*s == "light") e.setEffect(BlurEffectStyle::Light);
        else if (*s == "dark") e.setEffect(BlurEffectStyle::Dark);
        else if (*s == "regular") e.setEffect(BlurEffectStyle::Regular);
        else if (*s == "prominent") e.setEffect(BlurEffectStyle::Prominent);
        else return InterfaceValues::badValue("effect", v);
        return nullptr;
    });
)

VisualEffectView::VisualEffectView() : contentView_(View::make()) {
    contentView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(contentView_);
}

std::shared_ptr<VisualEffectView> VisualEffectView::withEffect(BlurEffectStyle style) {
    auto v = View::make<VisualEffectView>();
    v->effect_ = style;
    return v;
}

void VisualEffectView::layoutSubviews() {
    View::layoutSubviews();
    contentView_->setFrame(bounds());
}

void VisualEffectView::draw(gfx::ImageContext& ctx, const gfx::Rect&) {
    if (effect_ == BlurEffectStyle::None) return;
    const gfx::Rect b = bounds();
    // What is drawn so far lies behind: the part under the view, blurred.
    const gfx::AffineTransform toContext = ctx.transform();
    const gfx::Rect under = toContext.apply(b);
    const gfx::Size size = ctx.size();
    // Clips the area to the context. A view from x -20 to 80 in a context 300 wide gives x0 = 0
    // and x1 = 80. One wholly outside gives x1 <= x0 and skips the blur.
    const double x0 = std::max(0.0, under.minX()), y0 = std::max(0.0, under.minY());
    const double x1 = std::min(size.width, under.maxX()), y1 = std::min(size.height, under.maxY());
    if (x1 > x0 && y1 > y0) {
        const gfx::Rect part(x0, y0, x1 - x0, y1 - y0);
        auto behind = gfx::ImageFilters::crop(ctx.image(), part);
        // The radius grows with the scale, 10 at scale 1 and 20 at scale 2, so the blur looks
        // equally wide. The part is in the context's coordinates, so the inverse takes it back to
        // the view's before drawing applies the transform again. Without a blurred image the tint
        // is still painted.
        if (auto blurred = gfx::ImageFilters::gaussianBlur(behind, 10 * ctx.scale()))
            ctx.drawImage(blurred, toContext.inverted().apply(part));
    }
    // Light and Regular keep this first tint, as no line below replaces it.
    gfx::Color tint(1, 1, 1, 0.3);
    if (effect_ == BlurEffectStyle::ExtraLight) tint = gfx::Color(0.97, 0.97, 0.97, 0.7);
    if (effect_ == BlurEffectStyle::Dark) tint = gfx::Color(0.11, 0.11, 0.11, 0.73);
    if (effect_ == BlurEffectStyle::Prominent) tint = gfx::Color(1, 1, 1, 0.5);
    ctx.setFillColor(tint);
    ctx.fillRect(b);
}

}  // namespace ui
