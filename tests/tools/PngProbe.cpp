// Checks a picture the console wrote: its size in pixels and the colour of
// a few of its pixels.
//
//   radio-png-probe <file> <width>x<height> [<x>,<y>=<rrggbb> ...]
#include "gfx/Image.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// True only when the whole text is one decimal number: "12px" stops short of the end, and an empty
// text is an error.
bool whole(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Exits with 0 when everything matches, 1 when the picture cannot be read or differs, and 2 for
// bad arguments.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "Usage: radio-png-probe <file> <width>x<height> [<x>,<y>=<rrggbb> ...]\n");
        return 2;
    }
    auto result = gfx::Image::contentsOfFile(argv[1]);
    if (!result.ok()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], result.error->description().c_str());
        return 1;
    }
    const std::string size = argv[2];
    const auto x = size.find('x');
    int w = 0, h = 0;
    if (x == std::string::npos || !whole(size.substr(0, x), w) || !whole(size.substr(x + 1), h)) {
        std::fprintf(stderr, "Bad size %s\n", argv[2]);
        return 2;
    }
    const auto& image = *result.image;
    int failures = 0;
    // A wrong size is counted but does not end the run, so wrong pixels are reported as well.
    if (image.pixelWidth() != w || image.pixelHeight() != h) {
        std::fprintf(stderr, "%s is %dx%d pixels, not %dx%d\n", argv[1], image.pixelWidth(), image.pixelHeight(), w, h);
        ++failures;
    }
    for (int i = 3; i < argc; ++i) {
        const std::string probe = argv[i];
        const auto comma = probe.find(','), equals = probe.find('=');
        int px = 0, py = 0;
        unsigned rgb = 0;
        // In "10,20=ff6400" the comma is at 2 and the equals sign at 5, so the size must be 5 + 7
        // = 12: exactly six characters follow the sign. A malformed probe ends the run at once.
        if (comma == std::string::npos || equals == std::string::npos || equals < comma || !whole(probe.substr(0, comma), px) ||
            !whole(probe.substr(comma + 1, equals - comma - 1), py) || probe.size() != equals + 7 ||
            std::from_chars(probe.data() + equals + 1, probe.data() + probe.size(), rgb, 16).ec != std::errc()) {
            std::fprintf(stderr, "Bad probe %s\n", argv[i]);
            return 2;
        }
        const gfx::Pixel p = image.pixelAt(px, py);
        // Red 255, green 100 and blue 0 give ff6400, the same layout as the parsed probe.
        const unsigned got = (unsigned(p.r) << 16) | (unsigned(p.g) << 8) | p.b;
        // The pixel must also be fully opaque, whatever its colour.
        if (got != rgb || p.a != 255) {
            std::fprintf(stderr, "Pixel %d,%d is %06x (alpha %d), not %06x\n", px, py, got, p.a, rgb);
            ++failures;
        }
    }
    if (failures == 0) std::printf("%s: %dx%d pixels as expected\n", argv[1], w, h);
    return failures == 0 ? 0 : 1;
}
