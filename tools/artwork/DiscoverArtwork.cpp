// The arrow that ends the series bar of a Discover episode tile: a chevron
// pointing right in the bar title's near-black.

#include "DiscoverArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

int drawDiscoverArtwork(const std::string& folder) {
    gfx::ImageContext context({8, 13}, false, 2);
    context.setStrokeColor(gfx::Color(0x17 / 255.0, 0x1A / 255.0, 0x1B / 255.0, 1));
    context.setLineWidth(2);
    gfx::Path chevron;
    chevron.moveTo({1.5, 1.5});
    chevron.lineTo({6.5, 6.5});
    chevron.lineTo({1.5, 11.5});
    context.stroke(chevron);
    return writeArtwork(context, folder, "icon_black_arrow_right_") ? 1 : 0;
}
