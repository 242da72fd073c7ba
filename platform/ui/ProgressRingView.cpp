/*
 * Keeps the ring's settings and asks for a redraw at each change; drawing strokes the track and
 * then the value's arc along one circle. Both begin at the same start angle, and the arc covers
 * the value's share of the track's sweep.
 */
#include "ui/ProgressRingView.h"

#include <algorithm>
#include <cmath>

namespace ui {

UI_DEFINE_VIEW_CLASS(ProgressRingView, View)

namespace {

constexpr double kTurn = 2 * M_PI;

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

ProgressRingView::ProgressRingView() {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
}

void ProgressRingView::setValue(double value) {
    // Stored as given and limited only in share(), so the value and the maximum may be set in
    // either order.
    value_ = value;
    setNeedsDisplay();
}

void ProgressRingView::setMaxValue(double maxValue) {
    maxValue_ = maxValue;
    setNeedsDisplay();
}

void ProgressRingView::setProgressLineWidth(double width) {
    // A negative or non-finite width becomes 0, which leaves that line out.
    progressLineWidth_ = std::max(0.0, finiteOr(width, 0));
    setNeedsDisplay();
}

void ProgressRingView::setEmptyLineWidth(double width) {
    emptyLineWidth_ = std::max(0.0, finiteOr(width, 0));
    setNeedsDisplay();
}

void ProgressRingView::setProgressAngle(double percent) {
    progressAngle_ = std::clamp(finiteOr(percent, 100), 0.0, 100.0);
    setNeedsDisplay();
}

void ProgressRingView::setProgressRotationAngle(double percent) {
    // Not clamped: 150 starts the ring at the same place as 50.
    progressRotationAngle_ = finiteOr(percent, 0);
    setNeedsDisplay();
}

void ProgressRingView::setProgressColor(const gfx::Color& color) {
    progressColor_ = color;
    setNeedsDisplay();
}

void ProgressRingView::setEmptyLineColor(const gfx::Color& color) {
    emptyLineColor_ = color;
    setNeedsDisplay();
}

void ProgressRingView::setProgressCapType(gfx::LineCap cap) {
    cap_ = cap;
    setNeedsDisplay();
}

double ProgressRingView::share() const {
    // Written as a negation so that a maximum that is not a number also gives 0, as zero and
    // negative ones do.
    if (!(maxValue_ > 0) || std::isnan(value_)) return 0;
    return std::clamp(value_ / maxValue_, 0.0, 1.0);
}

// A quarter turn from 3 o'clock is 6 o'clock; the default 50 adds half a turn, which gives 12
// o'clock.
double ProgressRingView::startAngle() const { return M_PI / 2 + progressRotationAngle_ / 100 * kTurn; }

// Value 25 of 100 on a ring of 80 per cent reaches 0.25 * 0.8 = 0.2 of a turn.
double ProgressRingView::arcEndAngle() const { return startAngle() + share() * progressAngle_ / 100 * kTurn; }

void ProgressRingView::draw(gfx::ImageContext& context, const gfx::Rect& rect) {
    const gfx::Rect b = bounds();
    const double widest = std::max(progressLineWidth_, emptyLineWidth_);
    // Half of a stroke lies outside its radius, so the wider line decides: bounds of 100 by 80
    // with widths 2 and 1 give 40 - 1 = 39.
    const double radius = std::min(b.width(), b.height()) / 2 - widest / 2;
    if (!(radius > 0)) return;
    const gfx::Point centre{b.midX(), b.midY()};
    const double start = startAngle();
    const double sweep = progressAngle_ / 100 * kTurn;
    context.saveState();
    // The ends of a whole circle meet, so its track takes no caps; the arc sets its own below.
    context.setLineCap(progressAngle_ >= 100 ? gfx::LineCap::Butt : cap_);
    if (emptyLineWidth_ > 0 && sweep > 0) {
        context.setLineWidth(emptyLineWidth_);
        context.setStrokeColor(emptyLineColor_);
        context.beginPath();
        context.addArc(centre, radius, start, start + sweep, true);
        context.strokePath();
    }
    const double end = arcEndAngle();
    // An empty arc is skipped, so that its caps cannot leave a dot.
    if (progressLineWidth_ > 0 && end > start) {
        context.setLineCap(cap_);
        context.setLineWidth(progressLineWidth_);
        context.setStrokeColor(progressColor_);
        context.beginPath();
        context.addArc(centre, radius, start, end, true);
        context.strokePath();
    }
    context.restoreState();
}

}  // namespace ui
