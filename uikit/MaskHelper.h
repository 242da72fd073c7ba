#pragma once

#include "ui/View.h"

namespace radio {

// Masks a view to a circle.
struct MaskHelper {
    // Only a circle of the radius, centred in the view's frame as it is
    // now, shows; a later change of size does not move it.
    static void maskViewCircular(ui::View& view, float radius);
};

}  // namespace radio
