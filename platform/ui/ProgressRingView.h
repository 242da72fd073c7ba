#pragma once

#include "gfx/Color.h"
#include "gfx/ImageContext.h"
#include "ui/View.h"

namespace ui {

// A circular progress ring: a track (the empty line) and, over it, an arc
// for the value against the maximum, both centred in the bounds and inset
// by their widths so that they stay inside. Angles are shares of a full
// turn in per cent: the ring spans `progressAngle` of a turn (100: a whole
// circle) from its start, which lies `progressRotationAngle` of a turn
// clockwise from 6 o'clock (50: 12 o'clock); the arc grows clockwise from
// there. It draws no number or unit.
class ProgressRingView : public View {
    UI_VIEW_CLASS(ProgressRingView)
public:
    ProgressRingView();

    // Held between 0 and the maximum when drawn; a value that is not a
    // number draws no arc.
    double value() const { return value_; }
    void setValue(double value);
    double maxValue() const { return maxValue_; }
    void setMaxValue(double maxValue);

    double progressLineWidth() const { return progressLineWidth_; }
    void setProgressLineWidth(double width);
    double emptyLineWidth() const { return emptyLineWidth_; }
    void setEmptyLineWidth(double width);
    double progressAngle() const { return progressAngle_; }
    void setProgressAngle(double percent);
    double progressRotationAngle() const { return progressRotationAngle_; }
    void setProgressRotationAngle(double percent);
    const gfx::Color& progressColor() const { return progressColor_; }
    void setProgressColor(const gfx::Color& color);
    const gfx::Color& emptyLineColor() const { return emptyLineColor_; }
    void setEmptyLineColor(const gfx::Color& color);
    // The ends of the arc (the track's too, when it is not a whole circle).
    gfx::LineCap progressCapType() const { return cap_; }
    void setProgressCapType(gfx::LineCap cap);

    // Where the ring starts and how far the arc reaches, in radians from 3
    // o'clock, clockwise.
    double startAngle() const;
    double arcEndAngle() const;

    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;

private:
    double share() const;
    double value_ = 0;
    double maxValue_ = 100;
    double progressLineWidth_ = 2;
    double emptyLineWidth_ = 1;
    double progressAngle_ = 100;
    double progressRotationAngle_ = 50;
    gfx::Color progressColor_ = gfx::Color::black();
    gfx::Color emptyLineColor_ = gfx::Color(0.86, 0.86, 0.86, 1);
    gfx::LineCap cap_ = gfx::LineCap::Butt;
};

}  // namespace ui
