#pragma once

// The PNG and JPEG codecs behind gfx::Image (libpng and libjpeg-turbo). For
// Image.cpp only: the libraries' headers stay in the codecs' sources.

#include "base/Value.h"
#include "gfx/Image.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gfx::codecs {

// Pixels of one decoded image, or why there are none.
struct Decoded {
    enum class Status { Ok, TooLarge, Failed };
    Status status = Status::Failed;
    std::string message;
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;
};

// Checked against the size the file's header gives, before any pixel
// memory is taken.
struct Limits {
    std::uint32_t maxDimension;
    std::uint64_t maxPixels;

    bool admit(std::uint32_t width, std::uint32_t height) const {
        return width <= maxDimension && height <= maxDimension &&
               std::uint64_t(width) * std::uint64_t(height) <= maxPixels;
    }
};

bool isPng(const std::uint8_t* bytes, std::size_t size);
bool isJpeg(const std::uint8_t* bytes, std::size_t size);

// The size in the header (PNG's IHDR, JPEG's frame header); none when the
// header is cut short or has none.
std::optional<Image::PixelSize> pngSize(const std::uint8_t* bytes, std::size_t size);
std::optional<Image::PixelSize> jpegSize(const std::uint8_t* bytes, std::size_t size);

Decoded decodePng(const std::uint8_t* bytes, std::size_t size, Limits limits);
Decoded decodeJpeg(const std::uint8_t* bytes, std::size_t size, Limits limits);

// Empty when encoding fails. The row source gives the straight pixels of
// row y (width of them): its own, or written into the scratch row it is
// handed and returned.
using PngRowSource = std::function<const Pixel*(int y, Pixel* scratch)>;
base::Data encodePng(int width, int height, const PngRowSource& rowAt);
base::Data encodePng(int width, int height, const std::vector<Pixel>& pixels);
base::Data encodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgb, int quality);

}  // namespace gfx::codecs
