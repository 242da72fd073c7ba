#include "pages/players/FullscreenPlayerBackgroundProvider.h"

#include "gfx/ImageContext.h"
#include "ui/Screen.h"

namespace radio {

gfx::ImagePtr FullscreenPlayerBackgroundProvider::fullscreenPlayerBackgroundWithColor(const gfx::Color& color) {
    const auto& screen = ui::Screen::main();
    const gfx::Size size = screen->bounds().size;
    gfx::ImageContext context(size, true, screen->scale());
    context.setFillColor(color);
    context.fillRect(gfx::Rect({0, 0}, size));
    context.drawLinearGradient({gfx::Color(0, 0, 0, 0), gfx::Color(0, 0, 0, 0.35)}, {0, 1}, {0, size.height * 0.3},
                               {0, size.height});
    return context.image();
}

}  // namespace radio
