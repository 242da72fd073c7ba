// The history list's artwork, white for its dark rows: the downloads
// header's icon (an arrow down onto a tray, with room on its left to stand
// just after the header's title), the delete mark of a download row (a
// cross in a ring), and the shade a row's picture lies under, a strip that
// darkens towards the row's middle, where its texts stand.

#include "HistoryArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"

namespace {

const gfx::Color kWhite(1, 1, 1, 1);

}  // namespace

int drawHistoryArtwork(const std::string& folder) {
    int written = 0;
    {
        gfx::ImageContext context({30, 24}, false, 2);
        context.setStrokeColor(kWhite);
        context.setLineWidth(2);
        context.beginPath();
        context.moveTo({19, 3});
        context.lineTo({19, 14});
        context.moveTo({14.5, 9.5});
        context.lineTo({19, 14});
        context.lineTo({23.5, 9.5});
        context.moveTo({12, 15});
        context.lineTo({12, 20});
        context.lineTo({26, 20});
        context.lineTo({26, 15});
        context.strokePath();
        if (writeArtwork(context, folder, "icon_downloaded_")) ++written;
    }
    {
        gfx::ImageContext context({28, 28}, false, 2);
        context.setStrokeColor(kWhite);
        context.setLineWidth(1.5);
        context.beginPath();
        context.addEllipse(gfx::Rect(1.5, 1.5, 25, 25));
        context.strokePath();
        context.setLineWidth(2);
        context.beginPath();
        context.moveTo({9.5, 9.5});
        context.lineTo({18.5, 18.5});
        context.moveTo({18.5, 9.5});
        context.lineTo({9.5, 18.5});
        context.strokePath();
        if (writeArtwork(context, folder, "icon_delete_")) ++written;
    }
    {
        // One point wide: the rows stretch it across.
        gfx::ImageContext context({1, 140}, false, 2);
        context.drawLinearGradient({gfx::Color(0, 0, 0, 0.1), gfx::Color(0, 0, 0, 0.4), gfx::Color(0, 0, 0, 0.1)},
                                   {0, 0.5, 1}, {0, 0}, {0, 140});
        if (writeArtwork(context, folder, "gfx_row_shade_")) ++written;
    }
    return written;
}
