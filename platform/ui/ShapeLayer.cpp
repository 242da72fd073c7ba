/*
 * Fills the path first and strokes it on top, skipping the fill without a visible colour and the
 * stroke without a colour or width, and trims the stroke of a single arc to strokeStart and
 * strokeEnd.
 */
#include "ui/ShapeLayer.h"

#include "gfx/ImageContext.h"

#include <algorithm>
#include <cmath>

namespace ui {

void ShapeLayer::drawContent(gfx::ImageContext& ctx) {
    if (!path_) return;
    if (fill_ && fill_->alpha() > 0) {
        ctx.setFillColor(*fill_);
        ctx.fill(*path_, fillRule_ == "even-odd");
    }
    if (!stroke_ || lineWidth_ <= 0) return;
    const double from = std::clamp(strokeStart_, 0.0, 1.0), to = std::clamp(strokeEnd_, 0.0, 1.0);
    if (to <= from) return;
    gfx::Path stroked = *path_;
    const auto& el = path_->elements();
    if ((from > 0 || to < 1) && el.size() == 1 && el[0].kind == gfx::Path::Kind::Arc) {
        auto e = el[0];
        double sweep = e.endAngle - e.startAngle;
        // Brings the sweep to the arc's own direction by whole turns before it is divided:
        // clockwise from 270 to 0 degrees gives -270, ceil(0.75) adds 360, and the arc is 90
        // degrees long.
        if (e.clockwise && sweep < 0) sweep += 2 * M_PI * std::ceil(-sweep / (2 * M_PI));
        if (!e.clockwise && sweep > 0) sweep -= 2 * M_PI * std::ceil(sweep / (2 * M_PI));
        stroked = gfx::Path::arc(e.p, e.radius, e.startAngle + sweep * from, e.startAngle + sweep * to, e.clockwise);
    }
    ctx.setStrokeColor(*stroke_);
    ctx.setLineWidth(lineWidth_);
    ctx.setLineCap(lineCap_ == "round" ? gfx::LineCap::Round : lineCap_ == "square" ? gfx::LineCap::Square : gfx::LineCap::Butt);
    ctx.setLineJoin(lineJoin_ == "round" ? gfx::LineJoin::Round : lineJoin_ == "bevel" ? gfx::LineJoin::Bevel : gfx::LineJoin::Miter);
    ctx.setLineDash(0, dash_);
    ctx.stroke(stroked);
}

}  // namespace ui
