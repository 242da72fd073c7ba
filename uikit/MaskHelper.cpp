/*
 * Cuts a view to a centred circle by giving its layer a filled shape as mask.
 */
#include "uikit/MaskHelper.h"

#include "ui/ShapeLayer.h"

namespace radio {

void MaskHelper::maskViewCircular(ui::View& view, float radius) {
    const float diameter = 2 * radius;
    // For a width of 100 and a radius of 30 the square starts at (100 - 60) / 2 = 20; a corner
    // radius of half its side makes it a circle.
    const float x = (float(view.frame().width()) - diameter) / 2;
    const float y = (float(view.frame().height()) - diameter) / 2;
    auto mask = ui::ShapeLayer::make();
    mask->setPath(gfx::Path::roundedRect(gfx::Rect(x, y, diameter, diameter), radius));
    mask->setFillColor(gfx::Color::black());
    mask->setStrokeColor(gfx::Color::black());
    mask->setLineWidth(0);
    view.layer()->setMask(mask);
}

}  // namespace radio
