#pragma once

#include "gfx/Image.h"

namespace gfx {

// Pixel filters. Each returns a new image of the same size and scale (crop
// excepted); none is given for a missing image.
class ImageFilters {
public:
    // 1 keeps the colours, 0 gives grey by luminance, above 1 strengthens them.
    static ImagePtr saturation(const ImagePtr& image, double saturation);
    static ImagePtr desaturate(const ImagePtr& image) { return saturation(image, 0); }
    // Each colour times the factor (0 black, 1 as it is), the alpha kept;
    // the image's rendering mode is kept too.
    static ImagePtr darkened(const ImagePtr& image, double factor);
    // A Gaussian blur whose radius (the standard deviation) is in pixels;
    // edges repeat the border pixels. Radius 0 gives the image as it is.
    static ImagePtr gaussianBlur(const ImagePtr& image, double radiusInPixels);
    // The part inside the rectangle (points), clamped to the image; none
    // when nothing of the image is inside.
    static ImagePtr crop(const ImagePtr& image, const Rect& rect);
};

}  // namespace gfx
