/*
 * Rounds a view through its layer, with clipping on so that its subviews are cut to the curve too.
 */
#include "uikit/CornerRadius.h"

namespace radio {

void CornerRadius::setCornerRadiusWithCornerRadius(ui::View& view, double radius) {
    view.setClipsToBounds(true);
    view.layer()->setCornerRadius(radius);
}

}  // namespace radio
