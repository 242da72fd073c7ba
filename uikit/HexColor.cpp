/*
 * Builds colours from packed integers, from hexadecimal texts and at random. An RGB integer is
 * first widened to the RGBA layout, so both integer forms share one split into bytes. A text is
 * trimmed and scanned into a single 32-bit number, and its count of characters then decides how
 * the bits are shared out among the components.
 */
#include "uikit/HexColor.h"

#include "base/TextCharacters.h"

#include <limits>
#include <random>

namespace radio {

namespace {

// The quotient is narrowed to float and widened again, so the result carries single precision
// although the type is double.
double component(std::uint64_t value) { return double(float(double(value) / 255.0)); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The platform scanner's hexadecimal reading: an optional "0x", digits up
// to the first that is none, the largest 32-bit value on overflow, 0 when
// no digit can be read.
std::uint32_t scanHex(const std::string& text) {
    std::size_t i = 0;
    // The prefix is skipped only when a hex digit follows it; otherwise the leading 0 is read as a
    // digit and the scan stops at the x, giving 0.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') && hexDigit(text[2]) >= 0) i = 2;
    std::uint64_t n = 0;
    for (; i < text.size(); ++i) {
        const int d = hexDigit(text[i]);
        if (d < 0) break;
        n = n * 16 + std::uint64_t(d);
        // Checked after each digit, so the 64-bit sum cannot itself overflow however long the text
        // is.
        if (n > std::numeric_limits<std::uint32_t>::max()) return std::numeric_limits<std::uint32_t>::max();
    }
    return std::uint32_t(n);
}

}  // namespace

gfx::Color HexColor::colorWithRGBA(std::uint64_t rgba) {
    // Red is not masked, so the value must fit in 32 bits for red to stay within 0 to 1.
    return gfx::Color(component(rgba >> 24), component((rgba >> 16) & 0xFF), component((rgba >> 8) & 0xFF),
                      component(rgba & 0xFF));
}

// 0xFF8000 becomes 0xFF8000FF: the shift frees the low byte for full alpha.
gfx::Color HexColor::colorWithRGB(std::uint64_t rgb) { return colorWithRGBA((rgb << 8) | 0xFF); }

gfx::Color HexColor::initWithHexString(const std::string& text) {
    const std::string hex = base::TextCharacters::trimmingNonAlphanumerics(text);
    const std::uint32_t n = scanHex(hex);
    std::uint32_t a = 255, r = 0, g = 0, b = 0;
    switch (base::TextCharacters::characterCount(hex)) {
        case 3:
            // Multiplying by 17 doubles a digit: "F80" gives 15 * 17 = 255, 8 * 17 = 136 (0x88)
            // and 0.
            r = (n >> 8) * 17;
            g = ((n >> 4) & 0xF) * 17;
            b = (n & 0xF) * 17;
            break;
        case 6:
            r = n >> 16;
            g = (n >> 8) & 0xFF;
            b = n & 0xFF;
            break;
        case 8:
            a = n >> 24;
            r = (n >> 16) & 0xFF;
            g = (n >> 8) & 0xFF;
            b = n & 0xFF;
            break;
        default:
            break;
    }
    return gfx::Color(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

gfx::Color HexColor::random() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::uint32_t> draw;
    // The divisor is the largest 32-bit draw, so both 0 and 1 can come out.
    auto fraction = [&] { return double(float(double(draw(generator)) / 4294967295.0)); };
    const double r = fraction(), g = fraction(), b = fraction();
    return gfx::Color(r, g, b, 1);
}

}  // namespace radio
