// PNG reading through libpng's simplified interface: it checks every chunk,
// turns any colour type and depth into 8-bit straight RGBA, and reports
// failures as messages instead of ending the process. Writing goes row by
// row through the full interface, so the rows are made as they are written
// and the picture is compressed once, into a growing buffer.
#include "gfx/ImageCodecs.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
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

namespace {

// What the writer needs across libpng's error jump: all of it made before.
struct PngOut {
    base::Data bytes;
    bool failed = false;
};

void appendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<PngOut*>(png_get_io_ptr(png));
    try {
        out->bytes.insert(out->bytes.end(), data, data + size);
    } catch (...) {
        out->failed = true;
        png_error(png, "out of memory");
    }
}

void noFlush(png_structp) {}

// libpng reports through a jump; nothing with a destructor is made between
// the setjmp and the end of the writing.
bool writeRows(png_structp png, png_infop info, int width, int height, const PngRowSource& rowAt, Pixel* scratch) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // What is written here is drawn: screens, logos, artwork, flat colours
    // in long runs. Unfiltered rows compress those smaller than libpng's
    // choice among its five filters row by row, and trying the five was
    // half the time of writing a screen.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const Pixel* row = rowAt(y, scratch);
        png_write_row(png, reinterpret_cast<png_const_bytep>(row));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

base::Data encodePng(int width, int height, const PngRowSource& rowAt) {
    if (width <= 0 || height <= 0) return {};
    PngOut out;
    std::vector<Pixel> scratch(static_cast<std::size_t>(width));
    // A compressed screen is mostly far smaller than its pixels: room for an
    // eighth of them spares most of the growing.
    out.bytes.reserve(std::size_t(width) * std::size_t(height) / 2 + 1024);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    png_set_write_fn(png, &out, &appendBytes, &noFlush);
    const bool written = writeRows(png, info, width, height, rowAt, scratch.data());
    png_destroy_write_struct(&png, &info);
    if (!written || out.failed) return {};
    out.bytes.shrink_to_fit();
    return std::move(out.bytes);
}

base::Data encodePng(int width, int height, const std::vector<Pixel>& pixels) {
    if (pixels.size() != std::size_t(std::max(0, width)) * std::size_t(std::max(0, height))) return {};
    return encodePng(width, height, [&](int y, Pixel*) { return pixels.data() + std::size_t(y) * std::size_t(width); });
}

}  // namespace gfx::codecs
