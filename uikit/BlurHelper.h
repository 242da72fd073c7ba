#pragma once

#include "gfx/Image.h"

namespace radio {

// Blurs a channel's picture further.
struct BlurHelper {
    // A Gaussian blur of the radius in pixels while the application is
    // active; the image itself, unchanged, otherwise.
    static gfx::ImagePtr blurImage(const gfx::ImagePtr& image, float blurRadius);
};

}  // namespace radio
