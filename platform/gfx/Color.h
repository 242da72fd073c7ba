#pragma once

#include <memory>
#include <string>

namespace gfx {

class Image;

// A colour: red, green, blue and alpha from 0 to 1, or a pattern that tiles
// an image (alpha then scales the pattern).
class Color {
public:
    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a = 1) : r_(r), g_(g), b_(b), a_(a) {}

    static Color white(double w, double a = 1) { return Color(w, w, w, a); }
    static Color fromRGBA8(int r, int g, int b, int a = 255) { return Color(r / 255.0, g / 255.0, b / 255.0, a / 255.0); }
    static Color clear() { return Color(0, 0, 0, 0); }
    static Color black() { return Color(0, 0, 0, 1); }
    static Color whiteColor() { return Color(1, 1, 1, 1); }
    static Color pattern(std::shared_ptr<const Image> image);

    double red() const { return r_; }
    double green() const { return g_; }
    double blue() const { return b_; }
    double alpha() const { return a_; }
    Color withAlpha(double a) const;
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }
    bool isPattern() const { return pattern_ != nullptr; }

    bool operator==(const Color& o) const;
    std::string description() const;  // "rgba(r, g, b, a)" with 0-255 channels and the alpha

private:
    double r_ = 0, g_ = 0, b_ = 0, a_ = 0;
    std::shared_ptr<const Image> pattern_;
};

}  // namespace gfx
