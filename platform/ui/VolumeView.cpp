/*
 * Sizes the view from the parts it shows: 240 by 40 with both, 40 by 40 with the button alone, and
 * zero width with neither.
 */
#include "ui/VolumeView.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(VolumeView, View)

gfx::Size VolumeView::sizeThatFits(gfx::Size) const {
    const double button = showsRouteButton_ ? kRouteButtonSide : 0;
    const double slider = showsVolumeSlider_ ? kSliderWidth : 0;
    return {button + slider, kRouteButtonSide};
}

}  // namespace ui
