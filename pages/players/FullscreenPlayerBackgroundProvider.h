#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace radio {

// The backdrop of the full-screen players and of the cover shown while one
// opens: a strip 1 point wide and 800 tall, meant as a pattern colour. The
// colour at half strength over black with the bundle's gradient over it
// from the top, and solid black from 600 points down. Keeps nothing.
struct FullscreenPlayerBackgroundProvider {
    static constexpr const char* kGradientImage = "gfx_gradient_fullscreen_.png";

    // The rectangle's size filled with the colour, at scale 1.
    static gfx::ImagePtr imageWithColor(const gfx::Color& color, const gfx::Rect& rect);
    static gfx::ImagePtr fullscreenPlayerBackgroundWithColor(const gfx::Color& color);
};

}  // namespace radio
