// The programme screens' artwork: the all-programmes list lies on a dark
// tile with a faint grain, the category title in the navigation bar carries
// a small chevron that says it opens a choice, the category picker draws a
// rule under its title, and the programme details page lies on a light
// backdrop that darkens a little towards its foot.

#include "ProgramsArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"

int drawProgramsArtwork(const std::string& folder) {
    int written = 0;
    {
        // 16 points square, tiled: near-black with two faint dots.
        gfx::ImageContext context({16, 16}, false, 2);
        context.setFillColor(gfx::Color(0x1C / 255.0, 0x1C / 255.0, 0x1E / 255.0, 1));
        context.fillRect(gfx::Rect(0, 0, 16, 16));
        context.setFillColor(gfx::Color(0x26 / 255.0, 0x26 / 255.0, 0x29 / 255.0, 1));
        context.fillEllipse(gfx::Rect(3.5, 3.5, 1, 1));
        context.fillEllipse(gfx::Rect(11.5, 11.5, 1, 1));
        if (writeArtwork(context, folder, "gfx_backdrop_")) ++written;
    }
    {
        gfx::ImageContext context({12, 8}, false, 2);
        context.setStrokeColor(gfx::Color(0x17 / 255.0, 0x1A / 255.0, 0x1B / 255.0, 1));
        context.setLineWidth(1.5);
        context.beginPath();
        context.moveTo({1.5, 2});
        context.lineTo({6, 6.5});
        context.lineTo({10.5, 2});
        context.strokePath();
        if (writeArtwork(context, folder, "icon_category_toggle_")) ++written;
    }
    {
        // One point square, stretched along the picker.
        gfx::ImageContext context({1, 1}, false, 2);
        context.setFillColor(gfx::Color(0xCF / 255.0, 0xCA / 255.0, 0xC4 / 255.0, 1));
        context.fillRect(gfx::Rect(0, 0, 1, 1));
        if (writeArtwork(context, folder, "gfx_category_line_")) ++written;
    }
    {
        // One point wide, stretched across the page.
        gfx::ImageContext context({1, 600}, false, 2);
        context.drawLinearGradient({gfx::Color(1, 1, 1, 1), gfx::Color(0xEC / 255.0, 0xE8 / 255.0, 0xE3 / 255.0, 1)},
                                   {0, 1}, {0, 0}, {0, 600});
        if (writeArtwork(context, folder, "gfx_programinfo_gradient_")) ++written;
    }
    return written;
}
