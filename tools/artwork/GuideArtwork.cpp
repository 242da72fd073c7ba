// The radio guide's small artwork: the rows' accessory chevron in near-black
// for a plain row and in white for a row drawn over its picture, the clock
// beside a row's time, the hatching over a row that can no longer be played,
// and the top bar's calendar.

#include "GuideArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"

#include <utility>

namespace {

const gfx::Color kDark(0.2, 0.2, 0.2, 1);

}  // namespace

int drawGuideArtwork(const std::string& folder) {
    int written = 0;
    for (const auto& [file, colour] : {std::pair{"icon_accessory_black_", kDark},
                                       std::pair{"icon_accessory_white_", gfx::Color::whiteColor()}}) {
        gfx::ImageContext context({8, 12}, false, 2);
        context.setStrokeColor(colour);
        context.setLineWidth(1.5);
        context.beginPath();
        context.moveTo({2, 1.5});
        context.lineTo({6.5, 6});
        context.lineTo({2, 10.5});
        context.strokePath();
        if (writeArtwork(context, folder, file)) ++written;
    }
    {
        gfx::ImageContext context({12, 12}, false, 2);
        context.setStrokeColor(gfx::Color(0.45, 0.45, 0.45, 1));
        context.setLineWidth(1);
        context.beginPath();
        context.addEllipse(gfx::Rect(0.5, 0.5, 11, 11));
        context.strokePath();
        context.beginPath();
        context.moveTo({6, 2.5});
        context.lineTo({6, 6});
        context.lineTo({8.5, 7.5});
        context.strokePath();
        if (writeArtwork(context, folder, "icon_clock_")) ++written;
    }
    {
        // Thin diagonal lines 8 points apart across a whole row.
        gfx::ImageContext context({320, 70}, false, 2);
        context.setStrokeColor(gfx::Color(0, 0, 0, 0.07));
        context.setLineWidth(1);
        context.beginPath();
        for (double x = -70; x < 320; x += 8) {
            context.moveTo({x, 70});
            context.lineTo({x + 70, 0});
        }
        context.strokePath();
        if (writeArtwork(context, folder, "gfx_hatching_")) ++written;
    }
    {
        gfx::ImageContext context({22, 22}, false, 2);
        context.setStrokeColor(kDark);
        context.setLineWidth(1.5);
        context.beginPath();
        context.addRect(gfx::Rect(2.75, 4.75, 16.5, 14.5));
        context.moveTo({7, 2});
        context.lineTo({7, 7});
        context.moveTo({15, 2});
        context.lineTo({15, 7});
        context.strokePath();
        context.setFillColor(kDark);
        context.fillRect(gfx::Rect(2.75, 8.5, 16.5, 1.5));
        for (double y : {12.0, 15.5})
            for (double x : {6.0, 10.0, 14.0}) context.fillRect(gfx::Rect(x, y, 2, 2));
        if (writeArtwork(context, folder, "icon_calendar_")) ++written;
    }
    return written;
}
