/*
 * Makes progress ring images: a thin full circle as the track, with a thicker arc over it that
 * grows clockwise from twelve o'clock. The other methods only pick colours and all end in the
 * three-argument arcWithColor, whose drawing runs later, on demand. Progress is a percentage from
 * 0 to 100, not a fraction.
 */
#include "uikit/ArcImageFactory.h"

#include "gfx/ImageContext.h"
#include "ui/Screen.h"
#include "uikit/YoxColors.h"

#include <algorithm>
#include <cmath>

namespace radio {

namespace {

constexpr double kSide = 44;
constexpr gfx::Point kCentre{22, 22};
// With the 2 point stroke the ring reaches 20.5 points out, within the 22 from centre to edge.
constexpr double kRadius = 19.5;
constexpr double kStart = -M_PI / 2;
constexpr double kFullTurnEnd = double(float(3 * M_PI / 2));  // 4.71238899230957

}  // namespace

// The lambda keeps copies of both colours and the clamped progress, because it can run after the
// caller's references are gone.
gfx::ImagePtr ArcImageFactory::arcWithColor(const gfx::Color& color, const gfx::Color& backgroundColor, float progress) {
    const float p = std::clamp(progress, 0.0f, 100.0f);
    // A card makes a new arc at every tick: it is stroked once something draws it.
    return gfx::ImageContext::drawnWhenNeeded({kSide, kSide}, false, ui::Screen::main()->scale(),
                                              [color, backgroundColor, p](gfx::ImageContext& context) {
        context.setLineCap(gfx::LineCap::Butt);

        context.setLineWidth(0.5);
        context.setStrokeColor(backgroundColor);
        context.beginPath();
        context.addArc(kCentre, kRadius, kStart, kFullTurnEnd, true);
        context.strokePath();

        if (p > 0) {
            // 25 ends at angle 0, three o'clock, and 50 at pi / 2, six o'clock; anything above
            // 99.8 is drawn as a closed ring.
            const double end = p > 99.8f ? kFullTurnEnd : double(float(2 * M_PI * double(p / 100.0f) - M_PI / 2));
            context.setLineWidth(2.0);
            context.setStrokeColor(color);
            context.beginPath();
            context.addArc(kCentre, kRadius, kStart, end, true);
            context.strokePath();
        }
    });
}

gfx::ImagePtr ArcImageFactory::whiteArcWithColor(const gfx::Color& color, float progress) {
    return arcWithColor(color, gfx::Color::white(1, 0.6), progress);
}

gfx::ImagePtr ArcImageFactory::blackArcWithColor(const gfx::Color& color, float progress) {
    return arcWithColor(color, gfx::Color::white(0, 0.4), progress);
}

gfx::ImagePtr ArcImageFactory::arcWithColor(const gfx::Color& color, float progress) {
    return whiteArcWithColor(color, progress);
}

gfx::ImagePtr ArcImageFactory::arcWithProgress(float progress) {
    return whiteArcWithColor(gfx::Color::whiteColor(), progress);
}

gfx::ImagePtr ArcImageFactory::arcForChannelId(const std::string& channelId, float progress) {
    return whiteArcWithColor(YoxColors::progressColorForChannelId(channelId), progress);
}

}  // namespace radio
