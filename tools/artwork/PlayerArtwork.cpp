// The full-screen players' artwork: the waveform's marker dots (a plain
// dot, and a ringed one for the start of a programme) and the backdrop's
// gradient, which darkens the channel colour toward the solid black that
// starts 600 points down.

#include "PlayerArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"

#include <string>

int drawPlayerArtwork(const std::string& folder) {
    int written = 0;
    {
        gfx::ImageContext context({6, 6}, false, 2);
        context.setFillColor(gfx::Color::whiteColor());
        context.fillEllipse(gfx::Rect(1, 1, 4, 4));
        if (writeArtwork(context, folder, "icon_dot_")) ++written;
    }
    {
        gfx::ImageContext context({10, 10}, false, 2);
        context.setFillColor(gfx::Color::whiteColor());
        context.fillEllipse(gfx::Rect(2.5, 2.5, 5, 5));
        context.setStrokeColor(gfx::Color::white(1, 0.8));
        context.setLineWidth(1);
        context.stroke(gfx::Path::ellipse(gfx::Rect(0.5, 0.5, 9, 9)));
        if (writeArtwork(context, folder, "icon_dot_onStart_")) ++written;
    }
    {
        gfx::ImageContext context({1, 600}, false, 2);
        context.drawLinearGradient({gfx::Color(0, 0, 0, 0), gfx::Color(0, 0, 0, 0.25), gfx::Color(0, 0, 0, 1)},
                                   {0, 0.5, 1}, {0, 0}, {0, 600});
        if (writeArtwork(context, folder, "gfx_gradient_fullscreen_")) ++written;
    }
    return written;
}
