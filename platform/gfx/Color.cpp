/*
 * Makes pattern and alpha variants of a colour as copies, and compares and prints colours; two
 * patterns are equal only when they share one image object.
 */
#include "gfx/Color.h"

#include <cmath>
#include <cstdio>

namespace gfx {

Color Color::pattern(std::shared_ptr<const Image> image) {
    Color c(0, 0, 0, 1);
    c.pattern_ = std::move(image);
    return c;
}

Color Color::withAlpha(double a) const {
    Color c = *this;
    c.a_ = a;
    return c;
}

bool Color::operator==(const Color& o) const {
    return r_ == o.r_ && g_ == o.g_ && b_ == o.b_ && a_ == o.a_ && pattern_ == o.pattern_;
}

std::string Color::description() const {
    if (pattern_) return "pattern";
    char buf[64];
    // A channel of 0.5 gives 127.5 and prints as 128.
    std::snprintf(buf, sizeof buf, "rgba(%d, %d, %d, %.3g)", int(std::lround(r_ * 255)), int(std::lround(g_ * 255)),
                  int(std::lround(b_ * 255)), a_);
    return buf;
}

}  // namespace gfx
