/*
 * Computes filtered copies of an image's pixels on the CPU. The filters write into a pixel vector
 * of their own and move it into a new Image, so the source is never changed. Colour results return
 * to bytes through clampByte, except on the integer path of saturation, which does its own
 * rounding. The blur is the one filter that mixes neighbouring pixels; for a radius of zero or
 * less it hands back the very object it was given, not a copy.
 */
#include "gfx/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gfx {

namespace {

// To the nearest byte, halves upwards as lround rounds them, without the
// library call: it runs for every channel of every pixel.
std::uint8_t clampByte(double v) {
    if (!(v > 0)) return 0;  // NaN as well
    if (v >= 255) return 255;
    // Here v lies above 0 and below 255, so the cast cannot overflow and simply cuts the fraction.
    // 254.5 leaves 0.5 over and gives 255, the most this can return.
    const int whole = int(v);
    return std::uint8_t(whole + (v - whole >= 0.5 ? 1 : 0));
}

}  // namespace

// The alpha is copied untouched. With s = 2 the pixel (200, 100, 100) has lum 121.25: red becomes
// 121.25 + 78.75 * 2 = 278.75, cut to 255, and green and blue 121.25 - 21.25 * 2 = 78.75, so 79.
ImagePtr ImageFilters::saturation(const ImagePtr& image, double s) {
    if (!image) return nullptr;
    std::vector<Pixel> out(image->pixels());
    // Each channel becomes lum + (c - lum) * s = (1 - s) * lum + s * c, with
    // lum the pixel's luminance: sums of table entries in fixed point, so a
    // large picture (a card's backdrop) takes a few lookups a pixel. Beyond
    // the factors the tables hold, the same sums in floating point.
    constexpr int kShift = 16;
    constexpr double kOne = 1 << kShift;
    // Negated so that NaN comes this way too and ends as 0 in clampByte. The bound keeps the
    // tables within 32 bits: at s = -64 the three luminance entries add up to at most 65 * 255 *
    // 65536, about 1.09e9, and own then has the opposite sign.
    if (!(std::abs(s) <= 64)) {
        for (auto& p : out) {
            const double lum = 0.2125 * p.r + 0.7154 * p.g + 0.0721 * p.b;
            p.r = clampByte(lum + (p.r - lum) * s);
            p.g = clampByte(lum + (p.g - lum) * s);
            p.b = clampByte(lum + (p.b - lum) * s);
        }
    } else {
        std::int32_t red[256], green[256], blue[256], own[256];
        for (int v = 0; v < 256; ++v) {
            red[v] = std::int32_t(std::lround((1 - s) * 0.2125 * v * kOne));
            green[v] = std::int32_t(std::lround((1 - s) * 0.7154 * v * kOne));
            blue[v] = std::int32_t(std::lround((1 - s) * 0.0721 * v * kOne));
            own[v] = std::int32_t(std::lround(s * v * kOne)) + (1 << (kShift - 1));  // with the half that rounds
        }
        const auto byte = [](std::int32_t v) {
            // Shifting a negative sum rounds down and keeps it negative, so the test below still
            // sees it and gives 0.
            v >>= kShift;
            return std::uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
        };
        for (auto& p : out) {
            // Must be summed before any channel is overwritten, since all three results need the
            // old values.
            const std::int32_t base = red[p.r] + green[p.g] + blue[p.b];
            p.r = byte(base + own[p.r]);
            p.g = byte(base + own[p.g]);
            p.b = byte(base + own[p.b]);
        }
    }
    return std::make_shared<Image>(image->pixelWidth(), image->pixelHeight(), image->scale(), std::move(out));
}

ImagePtr ImageFilters::darkened(const ImagePtr& image, double factor) {
    if (!image) return nullptr;
    // The factor can darken but not brighten. NaN passes through the clamp and comes out black.
    const double f = std::clamp(factor, 0.0, 1.0);
    std::vector<Pixel> out(image->pixels());
    for (auto& p : out) {
        p.r = clampByte(p.r * f);
        p.g = clampByte(p.g * f);
        p.b = clampByte(p.b * f);
    }
    auto result = std::make_shared<Image>(image->pixelWidth(), image->pixelHeight(), image->scale(), std::move(out));
    // The constructor is not told the rendering mode, so it is carried over here where the two
    // differ.
    return image->renderingMode() == result->renderingMode() ? result : result->withRenderingMode(image->renderingMode());
}

// Two one-dimensional passes, rows then columns, equal one pass with the square Gaussian: radius 2
// takes 2 * 13 samples a pixel instead of 169.
ImagePtr ImageFilters::gaussianBlur(const ImagePtr& image, double radius) {
    if (!image) return nullptr;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    if (radius <= 0 || w == 0 || h == 0) return image;
    const int half = std::max(1, int(std::ceil(radius * 3)));
    std::vector<double> kernel(std::size_t(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i) sum += kernel[std::size_t(i + half)] = std::exp(-(i * i) / (2 * radius * radius));
    // The cut-off tails and the sampling leave the sum off 1; without this, flat areas would
    // change in brightness and alpha.
    for (auto& k : kernel) k /= sum;

    // Work on premultiplied channels so that clear pixels carry no colour.
    const std::size_t n = std::size_t(w) * h;
    std::vector<double> a(n * 4), b(n * 4);
    for (std::size_t i = 0; i < n; ++i) {
        const Pixel& p = image->pixels()[i];
        const double al = p.a / 255.0;
        a[i * 4 + 0] = p.r * al;
        a[i * 4 + 1] = p.g * al;
        a[i * 4 + 2] = p.b * al;
        a[i * 4 + 3] = p.a;
    }
    auto pass = [&](const std::vector<double>& src, std::vector<double>& dst, bool horizontal) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double acc[4] = {0, 0, 0, 0};
                for (int k = -half; k <= half; ++k) {
                    const int sx = horizontal ? std::clamp(x + k, 0, w - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + k, 0, h - 1);
                    const double wt = kernel[std::size_t(k + half)];
                    const double* s = &src[(std::size_t(sy) * w + sx) * 4];
                    for (int c = 0; c < 4; ++c) acc[c] += s[c] * wt;
                }
                double* d = &dst[(std::size_t(y) * w + x) * 4];
                for (int c = 0; c < 4; ++c) d[c] = acc[c];
            }
    };
    pass(a, b, true);
    // The second pass writes back into a, which the loop below reads.
    pass(b, a, false);
    std::vector<Pixel> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Dividing by the unrounded alpha undoes the premultiplying. Opaque red mixed equally with
        // clear has 127.5 in both red and alpha, and 127.5 * 255 / 127.5 = 255: the red stays
        // full, only the alpha drops.
        const double al = a[i * 4 + 3];
        Pixel& p = out[i];
        p.a = clampByte(al);
        if (al > 0) {
            p.r = clampByte(a[i * 4 + 0] * 255.0 / al);
            p.g = clampByte(a[i * 4 + 1] * 255.0 / al);
            p.b = clampByte(a[i * 4 + 2] * 255.0 / al);
        }
    }
    return std::make_shared<Image>(w, h, image->scale(), std::move(out));
}

ImagePtr ImageFilters::crop(const ImagePtr& image, const Rect& rect) {
    if (!image || rect.isNull()) return nullptr;
    const double s = image->scale();
    const Rect r = rect.standardized();
    // An infinite or NaN edge has no int value, so it must be turned away before the casts below.
    if (!std::isfinite(r.minX()) || !std::isfinite(r.minY()) || !std::isfinite(r.maxX()) || !std::isfinite(r.maxY()))
        return nullptr;
    // Edges round outwards, so partly covered pixels are kept: 0.3 to 1.2 points at scale 2 is 0.6
    // to 2.4 pixels, hence columns 0, 1 and 2.
    const int x0 = std::clamp(int(std::floor(r.minX() * s)), 0, image->pixelWidth());
    const int y0 = std::clamp(int(std::floor(r.minY() * s)), 0, image->pixelHeight());
    const int x1 = std::clamp(int(std::ceil(r.maxX() * s)), 0, image->pixelWidth());
    const int y1 = std::clamp(int(std::ceil(r.maxY() * s)), 0, image->pixelHeight());
    if (x1 <= x0 || y1 <= y0) return nullptr;
    std::vector<Pixel> out;
    out.reserve(std::size_t(x1 - x0) * (y1 - y0));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) out.push_back(image->pixelAt(x, y));
    return std::make_shared<Image>(x1 - x0, y1 - y0, s, std::move(out));
}

}  // namespace gfx
