#pragma once

#include "base/Error.h"
#include "base/Value.h"
#include "gfx/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace gfx {

// One pixel: straight (not premultiplied) 8-bit red, green, blue, alpha.
struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
};

// Pixels as drawing leaves them: one 32-bit word a pixel, 0xAARRGGBB in the
// machine's byte order, the colour premultiplied by alpha, rows from the top
// without gaps. In an opaque bitmap the alpha byte means nothing and every
// pixel counts as opaque. The words are taken over from the drawing, so a
// bitmap costs no copy; it is never changed once an image holds it.
class PremultipliedBitmap {
public:
    // Zeroed words for a bitmap of that size; none when the memory is not there.
    static std::unique_ptr<PremultipliedBitmap> make(int width, int height, bool opaque);
    ~PremultipliedBitmap();
    PremultipliedBitmap(const PremultipliedBitmap&) = delete;
    PremultipliedBitmap& operator=(const PremultipliedBitmap&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool isOpaque() const { return opaque_; }
    std::uint32_t* words() { return words_; }
    const std::uint32_t* words() const { return words_; }
    // The straight pixel at a place inside the bitmap.
    Pixel pixelAt(int x, int y) const;
    // The straight pixels of row y, width() of them, as pixelAt gives them.
    void straightRow(int y, Pixel* row) const;

private:
    PremultipliedBitmap(int width, int height, bool opaque, std::uint32_t* words)
        : width_(width), height_(height), opaque_(opaque), words_(words) {}
    int width_;
    int height_;
    bool opaque_;
    std::uint32_t* words_;
};

// An immutable bitmap: pixels in rows from the top, a scale (pixels per
// point) and so a size in points. An image drawn here keeps the drawing's
// premultiplied words and works out its straight pixels the first time they
// are asked for.
class Image {
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    // Limits of decoding: larger bodies and images are refused before any
    // pixel memory is taken. The largest screen shows 2732 x 2048 pixels;
    // 4096 x 4096 (64 MB decoded) leaves room for images drawn larger.
    static constexpr std::size_t kMaxEncodedBytes = 20 * 1024 * 1024;
    static constexpr int kMaxDimension = 8192;
    static constexpr std::uint64_t kMaxPixels = 4096 * 4096;

    struct PixelSize {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        // What decoding an image of this size takes: four bytes a pixel.
        std::uint64_t decodedBytes() const { return std::uint64_t(width) * height * 4; }
    };

    struct DecodeResult {
        std::shared_ptr<const Image> image;
        base::ErrorPtr error;
        bool ok() const { return image != nullptr; }
    };
    static constexpr const char* kErrorDomain = "gfx.ImageErrorDomain";
    enum ErrorCode { TooLarge = 1, UnknownFormat = 2, DecodeFailed = 3, ReadFailed = 4 };

    // PNG or JPEG bytes; any other format, a broken body or one over the
    // limits is an error.
    // The source is where the bytes came from (a URL, a path, a name).
    static DecodeResult decode(const base::Data& bytes, double scale = 1, std::string source = {});
    static DecodeResult decode(const std::uint8_t* bytes, std::size_t size, double scale = 1, std::string source = {});
    static DecodeResult contentsOfFile(const std::string& path, double scale = 1);
    // The size a PNG or JPEG header claims, read without decoding; none
    // when the bytes hold no readable header.
    static std::optional<PixelSize> pixelSize(const std::uint8_t* bytes, std::size_t size);
    // Whether an image of that size is within the decoding limits.
    static bool fitsLimits(PixelSize size) {
        return size.width <= std::uint32_t(kMaxDimension) && size.height <= std::uint32_t(kMaxDimension) &&
               std::uint64_t(size.width) * size.height <= kMaxPixels;
    }
    // An image of the main bundle by name: "name@2x.png" (scale 2), then
    // "name.png" and "name.jpg", in the top folder or "images"; a name may end
    // in ".png" or ".jpg" ("icon.png" finds "icon@2x.png"). None when missing.
    static std::shared_ptr<const Image> named(const std::string& name);
    // A PNG whose size comes from its header and whose pixels are decoded
    // the first time they are asked for (a body that then fails to decode
    // shows clear, with a console line); none when the header is not a
    // PNG's within the limits. For trusted bytes such as the bundle's.
    static std::shared_ptr<const Image> deferredPng(const std::uint8_t* bytes, std::size_t size, double scale,
                                                    std::string source);

    // An image of that many pixels whose words are drawn the first time
    // anything needs them (drawing it, writing it, reading a pixel), once,
    // on whichever thread asks first; its size is known at once. Words of
    // another size, or none, show clear.
    static std::shared_ptr<const Image> drawnWhenNeeded(int pixelWidth, int pixelHeight, double scale,
                                                        std::function<std::shared_ptr<const PremultipliedBitmap>()> draw);

    Image(int pixelWidth, int pixelHeight, double scale, std::vector<Pixel> pixels);
    // An image over drawn words, at the bitmap's size.
    Image(std::shared_ptr<const PremultipliedBitmap> bitmap, double scale);
    static std::shared_ptr<const Image> filled(int pixelWidth, int pixelHeight, Pixel pixel, double scale = 1);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    Size size() const { return {width_ / scale_, height_ / scale_}; }
    const std::vector<Pixel>& pixels() const;
    Pixel pixelAt(int x, int y) const;  // a clear pixel outside the image
    // The drawn words of an image drawn here; none for one decoded or made
    // of pixels.
    const std::shared_ptr<const PremultipliedBitmap>& premultiplied() const;
    // The pixel under a point (points, from the top left).
    Pixel pixelAtPoint(Point p) const { return pixelAt(int(p.x * scale_), int(p.y * scale_)); }

    // Where the image came from: the bundle name of a named image, the path
    // of a file, the URL of a download; empty for one drawn here.
    const std::string& source() const { return source_; }

    RenderingMode renderingMode() const { return mode_; }
    std::shared_ptr<const Image> withRenderingMode(RenderingMode mode) const;
    std::shared_ptr<const Image> withScale(double scale) const;

    // The PNG of the image: for one decoded from a PNG, those bytes again.
    base::Data pngData() const;
    // Quality from 0 (smallest) to 1 (best).
    base::Data jpegData(double quality) const;

private:
    int width_;
    int height_;
    double scale_;
    std::vector<Pixel> pixels_;
    // A drawn image: its words, and the straight pixels once worked out
    // (shared by the copies that differ in scale or rendering mode). A
    // deferred PNG has the same without words: its pixels come from png_.
    struct Straight {
        std::once_flag once;
        std::vector<Pixel> pixels;
    };
    std::shared_ptr<const PremultipliedBitmap> bitmap_;
    std::shared_ptr<Straight> straight_;
    // A drawing put off until its words are needed (shared by the copies).
    struct Deferred {
        std::once_flag once;
        std::function<std::shared_ptr<const PremultipliedBitmap>()> draw;
        std::shared_ptr<const PremultipliedBitmap> words;
    };
    std::shared_ptr<Deferred> deferred_;
    RenderingMode mode_ = RenderingMode::Automatic;
    std::string source_;
    // The PNG an image was decoded from: it holds these very pixels, so
    // handing it out again spares encoding them.
    std::shared_ptr<const base::Data> png_;
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace gfx
