#pragma once

#include "gfx/Color.h"

#include <cstdint>
#include <string>

namespace radio {

// Colours from packed integers and from hexadecimal texts.
struct HexColor {
    // 0xRRGGBBAA; each component over 255, in single precision.
    static gfx::Color colorWithRGBA(std::uint64_t rgba);
    // 0xRRGGBB, opaque.
    static gfx::Color colorWithRGB(std::uint64_t rgb);
    // "#RGB", "RRGGBB" or "AARRGGBB" (alpha first), after trimming what is
    // neither letter nor digit from both ends; "0x" may lead. Any other
    // number of characters gives opaque black.
    static gfx::Color initWithHexString(const std::string& text);
    // Red, green and blue at random, opaque.
    static gfx::Color random();
};

}  // namespace radio
