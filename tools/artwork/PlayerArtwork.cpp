// The full-screen players' artwork: the waveform's marker dots (a plain
// dot, and a ringed one for the start of a programme) and the backdrop's
// gradient, which darkens the channel colour toward the solid black that
// starts 600 points down. The live player's own: the fade that lays its
// reflection into black, the shade under its top row, the route button's
// icon and the live buffer explanation's picture.

#include "PlayerArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"

#include <cmath>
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
    {
        // Stretched over the reflection: it starts at half strength under
        // the picture and is black from three fifths down, so the texts
        // below the picture stand on a dark ground.
        gfx::ImageContext context({1, 300}, false, 2);
        context.drawLinearGradient({gfx::Color(0, 0, 0, 0.45), gfx::Color(0, 0, 0, 0.62), gfx::Color(0, 0, 0, 0.86),
                                    gfx::Color(0, 0, 0, 1), gfx::Color(0, 0, 0, 1)},
                                   {0, 0.12, 0.35, 0.6, 1}, {0, 0}, {0, 300});
        if (writeArtwork(context, folder, "gfx_gradient_reflection_")) ++written;
    }
    {
        // Under the top row of close button, logo and cast button, over the
        // top of the picture.
        gfx::ImageContext context({1, 120}, false, 2);
        context.drawLinearGradient({gfx::Color(0, 0, 0, 0.5), gfx::Color(0, 0, 0, 0.4), gfx::Color(0, 0, 0, 0)},
                                   {0, 0.55, 1}, {0, 0}, {0, 120});
        if (writeArtwork(context, folder, "gfx_gradient_fullscreen_top_")) ++written;
    }
    {
        // The audio route: a triangle under two arcs, white.
        gfx::ImageContext context({24, 24}, false, 2);
        context.setStrokeColor(gfx::Color::whiteColor());
        context.setLineWidth(1.8);
        context.setLineCap(gfx::LineCap::Round);
        for (double radius : {5.0, 9.5}) {
            context.beginPath();
            context.addArc({12, 14}, radius, -2.5, -0.64, true);
            context.strokePath();
        }
        context.setFillColor(gfx::Color::whiteColor());
        context.beginPath();
        context.moveTo({12, 13});
        context.lineTo({17.5, 21.5});
        context.lineTo({6.5, 21.5});
        context.closePath();
        context.fillPath();
        if (writeArtwork(context, folder, "icon_route_")) ++written;
    }
    {
        // The live buffer: a waveform whose played part lies left of the play
        // head, an arrow back from it, and the live edge as a dot at the end.
        gfx::ImageContext context({260, 100}, false, 2);
        const double middle = 60;
        for (int i = 0; i < 60; ++i) {
            const double x = 10 + i * 4;
            const double height = 6 + 26 * std::fabs(std::sin(i * 0.55) * std::cos(i * 0.17));
            context.setFillColor(gfx::Color::white(1, x < 170 ? 0.85 : 0.45));
            context.fillRect(gfx::Rect(x, middle - height / 2, 2, height));
        }
        context.setFillColor(gfx::Color::whiteColor());
        context.fillRect(gfx::Rect(169, middle - 26, 2, 52));
        context.fillEllipse(gfx::Rect(246, middle - 4, 8, 8));
        context.setStrokeColor(gfx::Color::whiteColor());
        context.setLineWidth(2);
        context.setLineCap(gfx::LineCap::Round);
        context.beginPath();
        context.moveTo({160, 18});
        context.lineTo({100, 18});
        context.strokePath();
        context.beginPath();
        context.moveTo({108, 11});
        context.lineTo({100, 18});
        context.lineTo({108, 25});
        context.strokePath();
        if (writeArtwork(context, folder, "gfx_buffer_illustration_")) ++written;
    }
    return written;
}
