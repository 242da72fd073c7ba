#include "uikit/Extensions.h"

#include "gfx/ImageContext.h"
#include "ui/Screen.h"

#include <cmath>

namespace radio {

gfx::ImagePtr Extensions::imageBySettingColorOnFilledAreas(const gfx::ImagePtr& image, const gfx::Color& color) {
    if (!image) return nullptr;
    const gfx::Size size = image->size();
    const gfx::Rect rect({0, 0}, size);
    gfx::ImageContext context(size, false, ui::Screen::main()->scale());
    context.setFillColor(color);
    context.translate(0, size.height);
    context.scaleBy(1, -1);
    context.setBlendMode(gfx::BlendMode::Normal);
    context.drawImage(image, rect, true);
    context.clipToMask(rect, image, true);
    context.fillRect(rect);
    return context.image();
}

gfx::ImagePtr Extensions::imageBySettingColorOnFilledAreas(const gfx::ImagePtr& image, const gfx::Color& color,
                                                           const gfx::Color& shadowColor, gfx::Size offset) {
    if (!image) return nullptr;
    const double dx = offset.width, dy = offset.height;
    const gfx::Size size = image->size();
    const gfx::Size canvas{size.width + std::abs(dx), size.height + std::abs(dy)};
    gfx::ImageContext context(canvas, false, ui::Screen::main()->scale());
    // The platform's bottom-up drawing space: y grows upwards.
    context.translate(0, canvas.height);
    context.scaleBy(1, -1);
    const gfx::Rect place(dx < 0 ? -dx : 0, dy > 0 ? dy : 0, size.width, size.height);
    const gfx::Rect shadowPlace = place.offsetBy(dx, -dy);
    context.saveState();
    context.clipToMask(shadowPlace, image, true);
    context.setFillColor(shadowColor);
    context.fillRect(shadowPlace);
    context.restoreState();
    context.clipToMask(place, image, true);
    context.setFillColor(color);
    context.fillRect(place);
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
