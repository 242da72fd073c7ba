// The index-point list's marker of a chapter that does not play: a dark
// ring with a small play triangle, on the list's light background.

#include "OnDemandArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

int drawOnDemandArtwork(const std::string& folder) {
    gfx::ImageContext context({20, 20}, false, 2);
    context.setStrokeColor(gfx::Color(0.2, 0.2, 0.2, 1));
    context.setLineWidth(1.5);
    context.stroke(gfx::Path::ellipse(gfx::Rect(1, 1, 18, 18)));
    gfx::Path triangle;
    triangle.moveTo({8, 6});
    triangle.lineTo({14.5, 10});
    triangle.lineTo({8, 14});
    triangle.close();
    context.setFillColor(gfx::Color(0.2, 0.2, 0.2, 1));
    context.fill(triangle);
    return writeArtwork(context, folder, "icon_play_chapter_") ? 1 : 0;
}
