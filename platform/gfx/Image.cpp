/*
 * Images that hold their content in one of several forms: straight pixels, premultiplied words, a
 * drawing still to be run, or PNG bytes still to be decoded. pixels() and premultiplied() produce
 * the missing form on first use, guarded by once flags in blocks that copies share, so a copy with
 * another scale or mode does not repeat the work. Encoded input is checked for length and
 * signature before a codec runs, and the pixel limits go along to the codec. named() searches the
 * bundle and caches what it finds, and pngData() and jpegData() write an image out again.
 */
#include "gfx/Image.h"

#include "gfx/ImageCodecs.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>

namespace gfx {

namespace {

base::ErrorPtr imageError(int code, std::string text) {
    return base::Error::make(Image::kErrorDomain, code, std::move(text));
}


struct NamedCache {
    // Keyed by the name as the caller gave it, so "icon" and "icon.png" have separate entries even
    // when they find the same file.
    std::map<std::string, ImagePtr> images;
};

}  // namespace

std::unique_ptr<PremultipliedBitmap> PremultipliedBitmap::make(int width, int height, bool opaque) {
    width = std::max(0, width);
    height = std::max(0, height);
    const std::size_t count = std::size_t(width) * std::size_t(height);
    std::uint32_t* words = nullptr;
    // An empty bitmap keeps null words and is still returned; calloc for zero items may give null,
    // which would look like a lack of memory.
    if (count > 0) {
        // Zeroed pages come from the system untouched; cairo clears its own
        // surfaces the same way.
        words = static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t)));
        if (!words) return nullptr;
    }
    return std::unique_ptr<PremultipliedBitmap>(new PremultipliedBitmap(width, height, opaque, words));
}

// The words come from calloc, so they must go back through free, which accepts the null of an
// empty bitmap.
PremultipliedBitmap::~PremultipliedBitmap() { std::free(words_); }

Pixel PremultipliedBitmap::pixelAt(int x, int y) const {
    // The place is not checked here; callers keep x and y inside the bitmap.
    const std::uint32_t v = words_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
    const std::uint32_t a = opaque_ ? 255 : v >> 24;
    std::uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
    // Must come before the divisions by a below.
    if (a == 0) return {};
    if (a < 255) {
        // Undoes the premultiplying, with a / 2 added to round: red 64 at alpha 128 gives (16320 +
        // 64) / 128 = 128. The cap at 255 matters for a colour larger than its alpha, which would
        // otherwise wrap in the 8-bit cast.
        r = std::min<std::uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<std::uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<std::uint32_t>(255, (b * 255 + a / 2) / a);
    }
    return Pixel{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
}

void PremultipliedBitmap::straightRow(int y, Pixel* row) const {
    const std::uint32_t* words = words_ + std::size_t(y) * std::size_t(width_);
    for (int x = 0; x < width_; ++x) {
        const std::uint32_t v = words[x];
        const std::uint32_t a = opaque_ ? 255 : v >> 24;
        // Opaque pixels need no division, so they are unpacked directly; the casts keep the low
        // byte of each shift.
        if (a == 255)
            row[x] = Pixel{std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v), 255};
        else
            row[x] = pixelAt(x, y);
    }
}

Image::Image(std::shared_ptr<const PremultipliedBitmap> bitmap, double scale)
    : width_(bitmap ? bitmap->width() : 0), height_(bitmap ? bitmap->height() : 0), scale_(scale > 0 ? scale : 1) {
    // The size was read in the initialiser list, before the bitmap is moved. A null or empty
    // bitmap leaves a 0 x 0 image without straight_, for which pixels() returns the empty pixels_.
    if (width_ > 0 && height_ > 0) {
        bitmap_ = std::move(bitmap);
        straight_ = std::make_shared<Straight>();
    } else {
        width_ = height_ = 0;
    }
}

std::shared_ptr<const Image> Image::drawnWhenNeeded(int pixelWidth, int pixelHeight, double scale,
                                                    std::function<std::shared_ptr<const PremultipliedBitmap>()> draw) {
    auto image = std::make_shared<Image>(0, 0, scale, std::vector<Pixel>());
    // A size of zero or less, or no drawing function, gives an empty image rather than a null
    // pointer.
    if (pixelWidth <= 0 || pixelHeight <= 0 || !draw) return image;
    image->width_ = pixelWidth;
    image->height_ = pixelHeight;
    image->straight_ = std::make_shared<Straight>();
    image->deferred_ = std::make_shared<Deferred>();
    image->deferred_->draw = std::move(draw);
    return image;
}

const std::shared_ptr<const PremultipliedBitmap>& Image::premultiplied() const {
    if (!deferred_) return bitmap_;
    // Threads that ask at the same time wait here until the first has drawn. If the drawing
    // throws, the flag stays unset and draw is still held, so the next request tries again.
    std::call_once(deferred_->once, [this] {
        auto words = deferred_->draw();
        deferred_->draw = nullptr;  // lets go of what the drawing held
        // Readers index the words by width_ and height_, which were promised before the drawing
        // ran, so words of another size are replaced by clear ones. That allocation can fail too,
        // and then the result is null.
        if (!words || words->width() != width_ || words->height() != height_)
            words = PremultipliedBitmap::make(width_, height_, false);
        deferred_->words = std::move(words);
    });
    return deferred_->words;
}

const std::vector<Pixel>& Image::pixels() const {
    // Without straight_ the pixels were given at construction, as they are after decode(), and
    // nothing is left to work out.
    if (!straight_) return pixels_;
    if (!bitmap_ && !deferred_) {
        // A bundle PNG, decoded the first time its pixels are asked for.
        std::call_once(straight_->once, [this] {
            const codecs::Decoded decoded = codecs::decodePng(png_->data(), png_->size(), {kMaxDimension, kMaxPixels});
            // The decoded size must equal the one taken from the header, because width_ and
            // height_ have been visible to callers since the image was made.
            if (decoded.status == codecs::Decoded::Status::Ok && decoded.width == width_ && decoded.height == height_) {
                straight_->pixels = std::move(decoded.pixels);
            } else {
                base::SystemConsole::log("Image: " + source_ + " could not be decoded; it shows clear");
                // The vector must have one entry for each pixel even after a failure, since
                // pixelAt indexes it by position.
                straight_->pixels.assign(std::size_t(width_) * std::size_t(height_), Pixel{});
            }
        });
        return straight_->pixels;
    }
    // Runs a put-off drawing first, under its own flag; the flag in straight_ then covers only the
    // conversion.
    const auto& bitmap = premultiplied();
    std::call_once(straight_->once, [this, &bitmap] {
        std::vector<Pixel> out(std::size_t(width_) * std::size_t(height_));
        if (!bitmap) {  // no memory for the put-off drawing: clear
            straight_->pixels = std::move(out);
            return;
        }
        std::size_t i = 0;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) out[i++] = bitmap->pixelAt(x, y);
        straight_->pixels = std::move(out);
    });
    return straight_->pixels;
}

Image::Image(int w, int h, double scale, std::vector<Pixel> pixels)
    : width_(std::max(0, w)), height_(std::max(0, h)), scale_(scale > 0 ? scale : 1), pixels_(std::move(pixels)) {
    // Too few pixels are filled up with clear ones and surplus ones dropped, so the count matches
    // the size.
    pixels_.resize(std::size_t(width_) * std::size_t(height_));
}

std::shared_ptr<const Image> Image::filled(int w, int h, Pixel pixel, double scale) {
    // Negative sides are clamped before the multiplication, as a negative int turned into size_t
    // would ask for a huge vector.
    return std::make_shared<Image>(w, h, scale, std::vector<Pixel>(std::size_t(std::max(0, w)) * std::max(0, h), pixel));
}

Image::DecodeResult Image::decode(const base::Data& bytes, double scale, std::string source) {
    return decode(bytes.data(), bytes.size(), scale, std::move(source));
}

Image::DecodeResult Image::decode(const std::uint8_t* bytes, std::size_t size, double scale, std::string source) {
    // Length first, then signature, so a body refused by either never reaches a codec.
    if (size > kMaxEncodedBytes) return {nullptr, imageError(TooLarge, "The image body is larger than 20 MB.")};
    const bool png = codecs::isPng(bytes, size);
    if (!png && !codecs::isJpeg(bytes, size))
        return {nullptr, imageError(UnknownFormat, "The data is not a PNG or JPEG image.")};
    const codecs::Limits limits{kMaxDimension, kMaxPixels};
    codecs::Decoded decoded = png ? codecs::decodePng(bytes, size, limits) : codecs::decodeJpeg(bytes, size, limits);
    switch (decoded.status) {
    case codecs::Decoded::Status::Ok: break;
    case codecs::Decoded::Status::TooLarge:
        return {nullptr, imageError(TooLarge, "The image is larger than 8192 pixels a side or 4096 x 4096 pixels in all.")};
    case codecs::Decoded::Status::Failed:
        return {nullptr, imageError(DecodeFailed, "The image could not be decoded: " + decoded.message)};
    }
    auto image = std::make_shared<Image>(decoded.width, decoded.height, scale, std::move(decoded.pixels));
    image->source_ = std::move(source);
    // Kept for pngData(). straight_ stays null, so pixels() uses the pixels decoded above and does
    // not decode these bytes again. A JPEG keeps no bytes.
    if (png) image->png_ = std::make_shared<const base::Data>(bytes, bytes + size);
    return {image, nullptr};
}

std::optional<Image::PixelSize> Image::pixelSize(const std::uint8_t* bytes, std::size_t size) {
    // Bytes that are not a PNG are tried as a JPEG. The limits are not applied here; callers
    // compare the result through fitsLimits.
    if (codecs::isPng(bytes, size)) return codecs::pngSize(bytes, size);
    return codecs::jpegSize(bytes, size);
}

std::shared_ptr<const Image> Image::deferredPng(const std::uint8_t* bytes, std::size_t size, double scale,
                                                std::string source) {
    if (size > kMaxEncodedBytes || !codecs::isPng(bytes, size)) return nullptr;
    const auto claimed = codecs::pngSize(bytes, size);
    // A zero side is refused as well as one over the limits. The limits also keep both sides
    // within int for the casts below.
    if (!claimed || claimed->width == 0 || claimed->height == 0 || !fitsLimits(*claimed)) return nullptr;
    auto image = std::make_shared<Image>(0, 0, scale, std::vector<Pixel>());
    image->width_ = int(claimed->width);
    image->height_ = int(claimed->height);
    image->straight_ = std::make_shared<Straight>();
    // The bytes are copied, so the caller's buffer may go away before the pixels are decoded.
    image->png_ = std::make_shared<const base::Data>(bytes, bytes + size);
    image->source_ = std::move(source);
    return image;
}

namespace {
Image::DecodeResult readImageFile(const std::string& path, double scale, std::string source) {
    auto size = base::FileSystem::fileSize(path);
    // Checked before reading so that an oversized file is not loaded. When the size cannot be
    // found the file is read anyway, and decode() checks the length again.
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
    // A name may carry its file type, as in "icon_play_.png".
    std::string stem = name;
    // The endings are tried in this order on the same stem, so "a.jpg.png" loses both and
    // "a.png.jpg" only the last. A name that is nothing but ".png" is left alone. The ending does
    // not choose the type: "icon.jpg" still finds "icon.png" first.
    for (const char* type : {".png", ".jpg"}) {
        const std::string suffix = type;
        if (stem.size() > suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
            stem.erase(stem.size() - suffix.size());
    }
    const Candidate candidates[] = {{stem + "@2x", "png", 2}, {stem, "png", 1}, {stem, "jpg", 1}};
    for (const char* folder : {"", "images"}) {
        for (const auto& c : candidates) {
            auto path = bundle->pathForResource(c.file, c.type, folder);
            if (!path) continue;
            // The bundle's PNGs are ours: their header gives the size, and
            // their pixels are decoded only when something draws them.
            if (std::string_view(c.type) == "png") {
                if (auto text = base::FileSystem::readFile(*path)) {
                    if (auto image = deferredPng(reinterpret_cast<const std::uint8_t*>(text->data()), text->size(),
                                                 c.scale, name)) {
                        cache[name] = image;
                        return image;
                    }
                }
            }
            // Reached for a JPEG, and for a PNG that could not be read or that deferredPng
            // refused. A failure here drops its error and goes on to the next candidate.
            auto result = readImageFile(*path, c.scale, name);
            if (result.ok()) {
                cache[name] = result.image;
                return result.image;
            }
        }
    }
    // A miss is not cached, so asking for the same name again repeats the search.
    return nullptr;
}

Pixel Image::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // Reading from the words avoids building the whole straight vector for one pixel, though it
    // does run a put-off drawing. Images without words fall through to pixels().
    if (const auto& bitmap = premultiplied()) return bitmap->pixelAt(x, y);
    return pixels()[std::size_t(y) * width_ + x];
}

std::shared_ptr<const Image> Image::withRenderingMode(RenderingMode mode) const {
    // The copy shares the words, the once blocks and the PNG bytes through their pointers; only
    // pixels held directly in pixels_ are duplicated.
    auto copy = std::make_shared<Image>(*this);
    copy->mode_ = mode;
    return copy;
}

std::shared_ptr<const Image> Image::withScale(double scale) const {
    auto copy = std::make_shared<Image>(*this);
    // Only the size in points changes: 100 pixels are 50 points at scale 2. A scale of zero or
    // less becomes 1, since size() divides by it.
    copy->scale_ = scale > 0 ? scale : 1;
    return copy;
}

base::Data Image::pngData() const {
    if (width_ == 0 || height_ == 0) return {};
    // Comes first so that a deferred PNG is handed out without ever being decoded.
    if (png_) return *png_;
    // A drawn image is written from its words a row at a time, without
    // making all of its straight pixels.
    if (const auto& words = premultiplied()) {
        const PremultipliedBitmap& bitmap = *words;
        return codecs::encodePng(width_, height_, [&bitmap](int y, Pixel* row) {
            bitmap.straightRow(y, row);
            return row;
        });
    }
    return codecs::encodePng(width_, height_, pixels());
}

base::Data Image::jpegData(double quality) const {
    if (width_ == 0 || height_ == 0) return {};
    // JPEG has no alpha: transparent parts come out black.
    std::vector<std::uint8_t> rgb(std::size_t(width_) * height_ * 3);
    const std::vector<Pixel>& pixels = this->pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Pixel& p = pixels[i];
        const int a = p.a;
        // Multiplying by alpha blends over black, and 127 rounds the division: red 200 at alpha
        // 128 gives (25600 + 127) / 255 = 100, while alpha 255 leaves 200 as it is.
        rgb[i * 3 + 0] = std::uint8_t((p.r * a + 127) / 255);
        rgb[i * 3 + 1] = std::uint8_t((p.g * a + 127) / 255);
        rgb[i * 3 + 2] = std::uint8_t((p.b * a + 127) / 255);
    }
    // Quality 0.85 becomes 85; 0 is raised to 1 and anything above 1 ends at 100.
    const int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
    return codecs::encodeJpeg(width_, height_, rgb, q);
}

}  // namespace gfx
