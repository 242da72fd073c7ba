// The older season table's download button icons, near-black on the light
// rows: an arrow down onto a tray (not downloaded) and a bin (downloaded or
// downloading, a tap deletes or cancels); and the programme page's shadow,
// which stands left of the page while a finger drags it aside.

#include "OlderPagesArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"

namespace {

const gfx::Color kInk(0x19 / 255.0, 0x19 / 255.0, 0x19 / 255.0, 1);

bool drawDownloadArrow(const std::string& folder) {
    gfx::ImageContext context({24, 24}, false, 2);
    context.setStrokeColor(kInk);
    context.setLineWidth(2);
    context.setLineCap(gfx::LineCap::Round);
    context.beginPath();
    context.moveTo({12, 3});
    context.lineTo({12, 15});
    context.moveTo({7, 10.5});
    context.lineTo({12, 15.5});
    context.lineTo({17, 10.5});
    context.moveTo({4, 16});
    context.lineTo({4, 20});
    context.lineTo({20, 20});
    context.lineTo({20, 16});
    context.strokePath();
    return writeArtwork(context, folder, "iconDownloadArrowBlack");
}

bool drawBin(const std::string& folder) {
    gfx::ImageContext context({24, 24}, false, 2);
    context.setStrokeColor(kInk);
    context.setLineWidth(2);
    context.setLineCap(gfx::LineCap::Round);
    context.beginPath();
    // The lid and its handle.
    context.moveTo({4, 6.5});
    context.lineTo({20, 6.5});
    context.moveTo({9.5, 6.5});
    context.lineTo({9.5, 3.5});
    context.lineTo({14.5, 3.5});
    context.lineTo({14.5, 6.5});
    // The can, narrowing a little to its foot, with two ribs.
    context.moveTo({6, 6.5});
    context.lineTo({7, 20.5});
    context.lineTo({17, 20.5});
    context.lineTo({18, 6.5});
    context.moveTo({10, 10});
    context.lineTo({10, 17});
    context.moveTo({14, 10});
    context.lineTo({14, 17});
    context.strokePath();
    return writeArtwork(context, folder, "iconDelete");
}

// A strip 10 points wide, clear at its left and darkest at its right edge,
// where the page begins; one point high, the page stretches it.
bool drawPageShadow(const std::string& folder) {
    gfx::ImageContext context({10, 1}, false, 2);
    context.drawLinearGradient({gfx::Color(0, 0, 0, 0), gfx::Color(0, 0, 0, 0.18)}, {0, 1}, {0, 0}, {10, 0});
    return writeArtwork(context, folder, "gfx_page_gradient_");
}

}  // namespace

int drawOlderPagesArtwork(const std::string& folder) {
    return int(drawDownloadArrow(folder)) + int(drawBin(folder)) + int(drawPageShadow(folder));
}
