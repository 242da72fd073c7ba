#pragma once

#include "gfx/Image.h"

#include <string>

namespace radio {

// Drains most of the colour from a channel's picture before it is shown
// behind the channel's own colour.
struct DesaturationHelper {
    // Saturation 0.1 for the few channels whose colour is strongest (the id
    // matched exactly), 0.3 for every other.
    static gfx::ImagePtr desaturateImage(const gfx::ImagePtr& image, const std::string& channelId);
    // None for no image. While the application is active the image filter
    // does it; otherwise slowDesaturateImage.
    static gfx::ImagePtr desaturateImage(const gfx::ImagePtr& image, float saturation);
    // The colour-controls filter of the platform: none while the application
    // is inactive, the filtered image while active or in the background.
    static gfx::ImagePtr slowDesaturateImage(const gfx::ImagePtr& image, float saturation);
};

}  // namespace radio
