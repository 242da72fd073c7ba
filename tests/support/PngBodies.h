#pragma once

#include <cstdint>
#include <string>

namespace gfx {
struct Pixel;
}

namespace radio::test {

// PNG files as answer bodies of the loopback server.

// A PNG of w x h pixels, every one of the colour.
std::string pngOf(int w, int h, const gfx::Pixel& colour);
// A PNG header claiming the size, with no pixels after it.
std::string pngHeaderClaiming(std::uint32_t w, std::uint32_t h);

}  // namespace radio::test
