/*
 * Paints strips one point wide as images: a plain filled one, and the players' backdrop, laid
 * together from two such strips and a bundled gradient.
 */
#include "pages/players/FullscreenPlayerBackgroundProvider.h"

#include "gfx/ImageContext.h"

namespace radio {

gfx::ImagePtr FullscreenPlayerBackgroundProvider::imageWithColor(const gfx::Color& color, const gfx::Rect& rect) {
    gfx::ImageContext context(rect.size, false, 1);
    context.setFillColor(color);
    context.fillRect(rect);
    return context.image();
}

gfx::ImagePtr FullscreenPlayerBackgroundProvider::fullscreenPlayerBackgroundWithColor(const gfx::Color& color) {
    const gfx::ImagePtr black = imageWithColor(gfx::Color::black(), gfx::Rect(0, 0, 1, 800));
    const gfx::ImagePtr tint = imageWithColor(color.withAlpha(0.5), gfx::Rect(0, 0, 1, 800));
    const gfx::ImagePtr gradient = gfx::Image::named(kGradientImage);
    gfx::ImageContext context(black->size(), false, 1);
    context.drawImage(black, gfx::Rect({0, 0}, black->size()));
    context.drawImage(tint, gfx::Rect({0, 0}, tint->size()));
    // Without the gradient image the tint stays even down to the black part.
    if (gradient) context.drawImage(gradient, gfx::Rect({0, 0}, gradient->size()));
    // The strip is 800 tall but the canvas ends at 800 too, so just its first 200 points show.
    context.drawImage(black, gfx::Rect({0, 600}, black->size()));
    return context.image();
}

}  // namespace radio
