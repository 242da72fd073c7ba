/*
 * Builds PNG bodies, either a whole image through gfx::Image or just a signature and IHDR chunk.
 */
#include "support/PngBodies.h"

#include "gfx/Image.h"

namespace radio::test {

std::string pngOf(int w, int h, const gfx::Pixel& colour) {
    const auto data = gfx::Image::filled(w, h, colour)->pngData();
    return std::string(data.begin(), data.end());
}

std::string pngHeaderClaiming(std::uint32_t w, std::uint32_t h) {
    std::string d = "\x89PNG\r\n\x1a\n";
    auto put = [&d](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) d.push_back(char(v >> s));
    };
    put(13);
    d += "IHDR";
    put(w);
    put(h);
    // The explicit length keeps the zero bytes, where a plain C string would end.
    d += std::string("\x08\x06\x00\x00\x00", 5);
    put(0);
    return d;
}

}  // namespace radio::test
