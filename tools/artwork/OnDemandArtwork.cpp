// The on-demand player's artwork: the index-point list's marker of a chapter
// that does not play (a dark ring with a small play triangle, on the list's
// light background), and the player's own controls in white: the close
// chevron on a dark disc (it stands over the programme image), the 15 s
// skips as a turning arrow round the number, and the chapter list's icon.

#include "OnDemandArtwork.h"

#include "ArtworkFile.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "gfx/TextLayout.h"

#include <cmath>
#include <numbers>

namespace {

const gfx::Color kWhite(1, 1, 1, 1);

bool drawChapterMarker(const std::string& folder) {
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
    return writeArtwork(context, folder, "icon_play_chapter_");
}

// A chevron pointing down, the way the player leaves, on a disc dark enough
// to show over any picture.
bool drawClose(const std::string& folder) {
    gfx::ImageContext context({32, 32}, false, 2);
    context.setFillColor(gfx::Color(0, 0, 0, 0.45));
    context.fillEllipse(gfx::Rect(0, 0, 32, 32));
    context.setStrokeColor(kWhite);
    context.setLineWidth(2.5);
    context.setLineCap(gfx::LineCap::Round);
    context.setLineJoin(gfx::LineJoin::Round);
    context.beginPath();
    context.moveTo({10, 13.5});
    context.lineTo({16, 19.5});
    context.lineTo({22, 13.5});
    context.strokePath();
    return writeArtwork(context, folder, "icon_fullscreen_close_");
}

// A ring open at the top with an arrowhead at its upper end, turning back
// (anticlockwise) or forward, round the number of seconds.
bool drawSkip(const std::string& folder, bool forward) {
    const double side = 30, r = 11.5;
    const gfx::Point c{side / 2, side / 2 + 0.5};
    gfx::ImageContext context({side, side}, false, 2);
    // Mirrored for the forward arrow, so that both read alike.
    auto at = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        const double x = r * std::cos(a), y = r * std::sin(a);
        return gfx::Point{c.x + (forward ? -x : x), c.y + y};
    };
    gfx::Path ring;
    ring.moveTo(at(-90));
    for (double d = -85; d <= 215; d += 5) ring.lineTo(at(d));
    context.setStrokeColor(kWhite);
    context.setLineWidth(2);
    context.setLineCap(gfx::LineCap::Round);
    context.stroke(ring);
    // The arrowhead at the top, pointing along the turn.
    const double dir = forward ? 1 : -1;
    gfx::Path head;
    head.moveTo({c.x + dir * 4.5, c.y - r});
    head.lineTo({c.x - dir * 1.5, c.y - r - 4.5});
    head.lineTo({c.x - dir * 1.5, c.y - r + 4.5});
    head.close();
    context.setFillColor(kWhite);
    context.fill(head);

    const gfx::Font font = gfx::Font::named("OpenSans-Bold", 10).value_or(gfx::Font::boldSystemFont(10));
    const gfx::AttributedString number("15");
    const gfx::Size size = gfx::TextLayout::singleLineSize(number, font);
    gfx::TextLayout(number, font, kWhite)
        .draw(context, gfx::Rect(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height));
    return writeArtwork(context, folder, forward ? "icon_skip_forward_15_" : "icon_skip_back_15_");
}

// Three short lines with a dot before each: the list of chapters.
bool drawChapters(const std::string& folder) {
    gfx::ImageContext context({24, 24}, false, 2);
    context.setFillColor(kWhite);
    context.setStrokeColor(kWhite);
    context.setLineWidth(2);
    context.setLineCap(gfx::LineCap::Round);
    for (double y : {6.5, 12.0, 17.5}) {
        context.fillEllipse(gfx::Rect(3, y - 1.5, 3, 3));
        context.beginPath();
        context.moveTo({9.5, y});
        context.lineTo({20.5, y});
        context.strokePath();
    }
    return writeArtwork(context, folder, "icon_chapters_");
}

}  // namespace

int drawOnDemandArtwork(const std::string& folder) {
    int written = 0;
    for (bool ok : {drawChapterMarker(folder), drawClose(folder), drawSkip(folder, false), drawSkip(folder, true),
                    drawChapters(folder)})
        written += ok ? 1 : 0;
    return written;
}
