// PNG through libpng's simplified interface: it checks every chunk, turns
// any colour type and depth into 8-bit straight RGBA, and reports failures
// as messages instead of ending the process.
#include "gfx/ImageCodecs.h"

#include <png.h>

#include <cstring>

namespace gfx::codecs {

static_assert(sizeof(Pixel) == 4, "pixels are decoded straight into RGBA rows");

namespace {

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool isPng(const std::uint8_t* b, std::size_t n) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(b, signature, 8) == 0;
}

std::optional<Image::PixelSize> pngSize(const std::uint8_t* b, std::size_t n) {
    // The signature, then the IHDR chunk: length, type, width, height.
    if (!isPng(b, n) || n < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return std::nullopt;
    return Image::PixelSize{bigEndian32(b + 16), bigEndian32(b + 20)};
}

Decoded decodePng(const std::uint8_t* bytes, std::size_t size, Limits limits) {
    Decoded out;
    auto claimed = pngSize(bytes, size);
    if (!claimed) {
        out.message = "the PNG header is missing";
        return out;
    }
    if (!limits.admit(claimed->width, claimed->height)) {
        out.status = Decoded::Status::TooLarge;
        return out;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        out.message = image.message;
        png_image_free(&image);
        return out;
    }
    if (image.width == 0 || image.height == 0 || !limits.admit(image.width, image.height)) {
        out.status = image.width == 0 || image.height == 0 ? Decoded::Status::Failed : Decoded::Status::TooLarge;
        out.message = "the PNG has no pixels";
        png_image_free(&image);
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(std::size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        out.message = image.message;
        out.pixels.clear();
        png_image_free(&image);
        return out;
    }
    out.status = Decoded::Status::Ok;
    return out;
}

base::Data encodePng(int width, int height, const std::vector<Pixel>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, pixels.data(), 0, nullptr)) return {};
    base::Data out(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(bytes);
    return out;
}

}  // namespace gfx::codecs
