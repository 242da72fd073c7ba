#include "uikit/Extensions.h"

#include "gfx/ImageContext.h"
#include "ui/Screen.h"

#include <cmath>

namespace radio {

namespace {

// The image's shape in the colour: every pixel it covers takes the colour,
// with the image's own coverage as its alpha.
gfx::ImagePtr silhouette(const gfx::ImagePtr& image, const gfx::Color& color) {
    const gfx::Size size = image->size();
    const gfx::Rect rect({0, 0}, size);
    gfx::ImageContext context(size, false, ui::Screen::main()->scale());
    context.drawImage(image, rect);
    context.setFillColor(color);
    context.setBlendMode(gfx::BlendMode::SourceIn);
    context.fillRect(rect);
    return context.image();
}

}  // namespace

gfx::ImagePtr Extensions::imageBySettingColorOnFilledAreas(const gfx::ImagePtr& image, const gfx::Color& color) {
    if (!image) return nullptr;
    return silhouette(image, color);
}

gfx::ImagePtr Extensions::imageBySettingColorOnFilledAreas(const gfx::ImagePtr& image, const gfx::Color& color,
                                                           const gfx::Color& shadowColor, gfx::Size offset) {
    if (!image) return nullptr;
    const double dx = offset.width, dy = offset.height;
    const gfx::Size size = image->size();
    const gfx::Size canvas{size.width + std::abs(dx), size.height + std::abs(dy)};
    gfx::ImageContext context(canvas, false, ui::Screen::main()->scale());
    // The shape keeps to the side away from its shadow; the shadow moves by
    // the offset, right and down.
    const gfx::Rect place(dx < 0 ? -dx : 0, dy < 0 ? -dy : 0, size.width, size.height);
    context.drawImage(silhouette(image, shadowColor), place.offsetBy(dx, dy));
    context.drawImage(silhouette(image, color), place);
    return context.image();
}

gfx::ImagePtr Extensions::imageByCastingShadowWithColor(const gfx::ImagePtr& image, const gfx::Color& color,
                                                        gfx::Size offset) {
    if (!image) return nullptr;
    const double dx = offset.width, dy = offset.height;
    const gfx::Size size = image->size();
    const gfx::Size canvas{std::floor(size.width + std::abs(dx)), std::floor(size.height + std::abs(dy))};
    gfx::ImageContext context(canvas, false, 1);
    // A bitmap's offsets count upwards; the image sits at its bottom-left origin.
    context.setShadow({dx, -dy}, 0, color);
    context.drawImage(image, gfx::Rect(0, canvas.height - size.height, size.width, size.height));
    return context.image();
}

}  // namespace radio
