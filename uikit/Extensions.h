#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace radio {

// Tinted and shadowed copies of an image.
struct Extensions {
    // Every pixel the image covers takes the colour, with the image's own
    // coverage as its alpha; at the screen's scale.
    static gfx::ImagePtr imageBySettingColorOnFilledAreas(const gfx::ImagePtr& image, const gfx::Color& color);
    // The tinted copy over a shadow of the shape in the shadow colour, moved
    // by the offset (right and down), on a canvas grown by the offset.
    static gfx::ImagePtr imageBySettingColorOnFilledAreas(const gfx::ImagePtr& image, const gfx::Color& color,
                                                          const gfx::Color& shadowColor, gfx::Size offset);
    // The image over a hard shadow moved by the offset (right and up), on a
    // canvas of whole points grown by the offset, at scale 1.
    static gfx::ImagePtr imageByCastingShadowWithColor(const gfx::ImagePtr& image, const gfx::Color& color,
                                                       gfx::Size offset);
};

}  // namespace radio
