#pragma once

#include "gfx/Color.h"
#include "gfx/Image.h"

#include <string>

namespace radio {

// 44-point square images of a listening progress from 0 to 100 per cent:
// a thin full ring and, over it, a thicker arc from 12 o'clock clockwise.
struct ArcImageFactory {
    static gfx::ImagePtr arcWithColor(const gfx::Color& color, const gfx::Color& backgroundColor, float progress);
    // The ring white at 0.6 (for dark backgrounds) or black at 0.4 (light ones).
    static gfx::ImagePtr whiteArcWithColor(const gfx::Color& color, float progress);
    static gfx::ImagePtr blackArcWithColor(const gfx::Color& color, float progress);
    static gfx::ImagePtr arcWithColor(const gfx::Color& color, float progress);
    static gfx::ImagePtr arcWithProgress(float progress);
    // In the channel's progress colour.
    static gfx::ImagePtr arcForChannelId(const std::string& channelId, float progress);
};

}  // namespace radio
