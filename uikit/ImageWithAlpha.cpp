/*
 * Produces a faded image through a drawing callback that multiplies the source image in at the
 * given alpha.
 */
#include "uikit/ImageWithAlpha.h"

#include "gfx/ImageContext.h"
#include "ui/Screen.h"

namespace radio {

gfx::ImagePtr ImageWithAlpha::imageWithAlpha(const gfx::ImagePtr& image, double alpha) {
    if (!image) return nullptr;
    const gfx::Size size = image->size();
    // The callback captures the image pointer, size and alpha by value, so it does not depend on
    // this call's locals.
    return gfx::ImageContext::drawnWhenNeeded(size, false, ui::Screen::main()->scale(),
                                              [image, size, alpha](gfx::ImageContext& context) {
        // Flipped, with the image laid bottom-up, it comes out upright.
        context.scaleBy(1, -1);
        // After the flip, this shift maps y to height - y, which keeps the drawing inside the
        // canvas.
        context.translate(0, -size.height);
        context.setBlendMode(gfx::BlendMode::Multiply);
        context.setAlpha(alpha);
        context.drawImage(image, gfx::Rect({0, 0}, size), true);
    });
}

}  // namespace radio
