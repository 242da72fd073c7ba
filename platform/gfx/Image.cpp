#include "gfx/Image.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/Shared.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#define STBIW_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace gfx {

namespace {

base::ErrorPtr imageError(int code, std::string text) {
    return base::Error::make(Image::kErrorDomain, code, std::move(text));
}

bool isPng(const std::uint8_t* b, std::size_t n) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return n >= 8 && std::memcmp(b, sig, 8) == 0;
}

bool isJpeg(const std::uint8_t* b, std::size_t n) { return n >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<base::Data*>(context);
    auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

struct NamedCache {
    std::map<std::string, ImagePtr> images;
};

}  // namespace

Image::Image(int w, int h, double scale, std::vector<Pixel> pixels)
    : width_(std::max(0, w)), height_(std::max(0, h)), scale_(scale > 0 ? scale : 1), pixels_(std::move(pixels)) {
    pixels_.resize(std::size_t(width_) * std::size_t(height_));
}

std::shared_ptr<const Image> Image::filled(int w, int h, Pixel pixel, double scale) {
    return std::make_shared<Image>(w, h, scale, std::vector<Pixel>(std::size_t(std::max(0, w)) * std::max(0, h), pixel));
}

Image::DecodeResult Image::decode(const base::Data& bytes, double scale, std::string source) {
    return decode(bytes.data(), bytes.size(), scale, std::move(source));
}

Image::DecodeResult Image::decode(const std::uint8_t* bytes, std::size_t size, double scale, std::string source) {
    if (size > kMaxEncodedBytes) return {nullptr, imageError(TooLarge, "The image body is larger than 20 MB.")};
    if (!isPng(bytes, size) && !isJpeg(bytes, size))
        return {nullptr, imageError(UnknownFormat, "The data is not a PNG or JPEG image.")};
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels))
        return {nullptr, imageError(DecodeFailed, std::string("The image could not be read: ") + stbi_failure_reason())};
    if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension)
        return {nullptr, imageError(TooLarge, "The image is larger than 8192 x 8192 pixels.")};
    unsigned char* decoded = stbi_load_from_memory(bytes, int(size), &w, &h, &channels, 4);
    if (!decoded)
        return {nullptr, imageError(DecodeFailed, std::string("The image could not be decoded: ") + stbi_failure_reason())};
    std::vector<Pixel> pixels(std::size_t(w) * std::size_t(h));
    std::memcpy(pixels.data(), decoded, pixels.size() * 4);
    stbi_image_free(decoded);
    auto image = std::make_shared<Image>(w, h, scale, std::move(pixels));
    image->source_ = std::move(source);
    return {image, nullptr};
}

namespace {
Image::DecodeResult readImageFile(const std::string& path, double scale, std::string source) {
    auto size = base::FileSystem::fileSize(path);
    if (size && std::size_t(*size) > Image::kMaxEncodedBytes)
        return {nullptr, imageError(Image::TooLarge, "The image file is larger than 20 MB.")};
    auto text = base::FileSystem::readFile(path);
    if (!text) return {nullptr, imageError(Image::ReadFailed, "The image file could not be read: " + path)};
    return Image::decode(reinterpret_cast<const std::uint8_t*>(text->data()), text->size(), scale, std::move(source));
}
}  // namespace

Image::DecodeResult Image::contentsOfFile(const std::string& path, double scale) { return readImageFile(path, scale, path); }

std::shared_ptr<const Image> Image::named(const std::string& name) {
    static base::SharedSlot<NamedCache> slot;
    auto& cache = slot.get()->images;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const auto& bundle = base::Bundle::main();
    struct Candidate {
        std::string file;
        const char* type;
        double scale;
    };
    const Candidate candidates[] = {{name + "@2x", "png", 2}, {name, "png", 1}, {name, "jpg", 1}};
    for (const char* folder : {"", "images"}) {
        for (const auto& c : candidates) {
            auto path = bundle->pathForResource(c.file, c.type, folder);
            if (!path) continue;
            auto result = readImageFile(*path, c.scale, name);
            if (result.ok()) {
                cache[name] = result.image;
                return result.image;
            }
        }
    }
    return nullptr;
}

Pixel Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    return pixels_[std::size_t(y) * width_ + x];
}

std::shared_ptr<const Image> Image::withRenderingMode(RenderingMode mode) const {
    auto copy = std::make_shared<Image>(*this);
    copy->mode_ = mode;
    return copy;
}

std::shared_ptr<const Image> Image::withScale(double scale) const {
    auto copy = std::make_shared<Image>(*this);
    copy->scale_ = scale > 0 ? scale : 1;
    return copy;
}

base::Data Image::pngData() const {
    base::Data out;
    if (width_ == 0 || height_ == 0) return out;
    stbi_write_png_to_func(appendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4);
    return out;
}

base::Data Image::jpegData(double quality) const {
    base::Data out;
    if (width_ == 0 || height_ == 0) return out;
    // JPEG has no alpha: transparent parts come out black.
    std::vector<std::uint8_t> rgb(std::size_t(width_) * height_ * 3);
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Pixel& p = pixels_[i];
        const int a = p.a;
        rgb[i * 3 + 0] = std::uint8_t((p.r * a + 127) / 255);
        rgb[i * 3 + 1] = std::uint8_t((p.g * a + 127) / 255);
        rgb[i * 3 + 2] = std::uint8_t((p.b * a + 127) / 255);
    }
    const int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
    stbi_write_jpg_to_func(appendBytes, &out, width_, height_, 3, rgb.data(), q);
    return out;
}

}  // namespace gfx
