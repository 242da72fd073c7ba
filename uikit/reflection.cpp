#include "uikit/reflection.h"

#include "gfx/ImageContext.h"

#include <cmath>

namespace radio {

gfx::ImagePtr reflection::reflectedImageWithHeight(const ui::ImageView& imageView, long height) {
    if (height <= 0) return nullptr;
    const gfx::Rect bounds = imageView.bounds();
    const double width = std::floor(bounds.width());
    if (width <= 0) return nullptr;
    gfx::ImageContext context({width, double(height)}, false, 1);
    // Laid bottom-up without a flip to undo it, the picture hangs upside down.
    context.drawImage(imageView.image(), gfx::Rect(0, 0, bounds.width(), bounds.height()), true);
    return context.image();
}

}  // namespace radio
