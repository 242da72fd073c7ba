#pragma once

#include "gfx/Image.h"

namespace radio {

// A faded copy of an image.
struct ImageWithAlpha {
    // The image at the alpha (a fraction), same size, at the screen's scale.
    static gfx::ImagePtr imageWithAlpha(const gfx::ImagePtr& image, double alpha);
};

}  // namespace radio
