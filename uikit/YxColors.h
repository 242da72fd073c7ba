#pragma once

#include "gfx/Color.h"

namespace radio {

// The named palette of the user interface, the same in both editions.
struct YxColors {
    // Plain white.
    static gfx::Color yx_pampasColor();
};

}  // namespace radio
