// The episode rows' pictures: a tile of thin diagonal stripes, light grey
// on a lighter grey, that repeats seamlessly under an episode image while
// it loads, and the "Offline" badge's arrow into a tray, 8 by 12 points, in
// the badge text's dark grey; and the series page's white back arrow.

#include "SeriesArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

int drawSeriesArtwork(const std::string& folder) {
    int written = 0;
    {
        // 12 points square; stripes at 45 degrees every 6 points, drawn past
        // the edges so that the tile joins its neighbours.
        const double side = 12;
        gfx::ImageContext context({side, side}, true, 2);
        context.setFillColor(gfx::Color(0xF2 / 255.0, 0xF2 / 255.0, 0xF2 / 255.0, 1));
        context.fillRect(gfx::Rect(0, 0, side, side));
        context.setStrokeColor(gfx::Color(0xE4 / 255.0, 0xE4 / 255.0, 0xE4 / 255.0, 1));
        context.setLineWidth(1.5);
        for (double start = -side; start <= side; start += 6) {
            gfx::Path stripe;
            stripe.moveTo({start, side});
            stripe.lineTo({start + side, 0});
            context.stroke(stripe);
        }
        if (writeArtwork(context, folder, "stripes_repeatable")) ++written;
    }
    {
        gfx::ImageContext context({8, 12}, false, 2);
        const gfx::Color ink(0x48 / 255.0, 0x4A / 255.0, 0x4C / 255.0, 1);
        context.setStrokeColor(ink);
        context.setLineWidth(1.2);
        gfx::Path shaft;
        shaft.moveTo({4, 0.5});
        shaft.lineTo({4, 8});
        context.stroke(shaft);
        gfx::Path head;
        head.moveTo({1, 5.2});
        head.lineTo({4, 8.2});
        head.lineTo({7, 5.2});
        context.stroke(head);
        gfx::Path tray;
        tray.moveTo({0.6, 9});
        tray.lineTo({0.6, 11.4});
        tray.lineTo({7.4, 11.4});
        tray.lineTo({7.4, 9});
        context.stroke(tray);
        if (writeArtwork(context, folder, "icon_download_small")) ++written;
    }
    {
        // The series page's back arrow: a white chevron, 24 points square,
        // drawn on the picture's dark top gradient.
        gfx::ImageContext context({24, 24}, false, 2);
        context.setStrokeColor(gfx::Color(1, 1, 1, 1));
        context.setLineWidth(2.5);
        gfx::Path chevron;
        chevron.moveTo({15, 4});
        chevron.lineTo({7, 12});
        chevron.lineTo({15, 20});
        context.stroke(chevron);
        if (writeArtwork(context, folder, "icon_back_white_no_shadow")) ++written;
    }
    return written;
}
