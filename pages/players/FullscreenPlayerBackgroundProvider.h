#pragma once

#include "gfx/Color.h"
#include "gfx/Image.h"

namespace radio {

// The backdrop of the full-screen players (and of the cover shown while one
// opens): the channel's colour with a darkening gradient toward the bottom.
struct FullscreenPlayerBackgroundProvider {
    // Screen-sized, at the screen's scale.
    static gfx::ImagePtr fullscreenPlayerBackgroundWithColor(const gfx::Color& color);
};

}  // namespace radio
