/*
 * Turns the loosely typed values of interface files into text, colours, geometry, fonts and
 * images. Each reader checks the shape first and answers none on a mismatch, so a caller can test
 * the result and pass the same value to badValue for an error naming the property. The geometry
 * readers and the array form of a colour share one helper that accepts an exact count of numbers.
 * Nothing is kept between calls.
 */
#include "ui/InterfaceValues.h"

#include "base/Bundle.h"
#include "ui/InterfaceFile.h"

#include <cctype>

namespace ui {

namespace {
// Answers -1 for a character that is no hex digit. The cast to unsigned char is needed because
// tolower is undefined for negative char values.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
// All or nothing: a wrong count or a single element that is no number gives none, so callers can
// index up to count - 1 unchecked.
std::optional<std::vector<double>> numbers(const base::Value& v, std::size_t count) {
    if (!v.isArray() || v.size() != count) return std::nullopt;
    std::vector<double> out;
    for (std::size_t i = 0; i < count; ++i) {
        auto n = v[i].number();
        if (!n) return std::nullopt;
        out.push_back(*n);
    }
    return out;
}
}  // namespace

bool InterfaceValues::isLocalizedText(const base::Value& v) {
    return v.isDictionary() && v.size() == 1 && v["localized"].string().has_value();
}

std::optional<std::string> InterfaceValues::text(const base::Value& v) {
    if (auto s = v.string()) return s;
    if (!isLocalizedText(v)) return std::nullopt;
    // isLocalizedText has already established that the string is there, so the dereference cannot
    // meet none.
    const std::string key = *v["localized"].string();
    return base::Bundle::main()->localizedString(key);
}

std::optional<gfx::Color> InterfaceValues::color(const base::Value& v) {
    if (auto s = v.string()) {
        if (*s == "clear") return gfx::Color::clear();
        if (s->empty() || (*s)[0] != '#') return std::nullopt;
        std::string h = s->substr(1);
        // Checked before any arithmetic, so the -1 of hexDigit never gets into a colour component.
        for (char c : h)
            if (hexDigit(c) < 0) return std::nullopt;
        auto byte = [&](std::size_t i) { return hexDigit(h[i]) * 16 + hexDigit(h[i + 1]); };
        // A short digit stands for itself doubled: "8" gives 8 * 17 = 136, the same as "88", and
        // "f" gives 255.
        if (h.size() == 3) return gfx::Color::fromRGBA8(hexDigit(h[0]) * 17, hexDigit(h[1]) * 17, hexDigit(h[2]) * 17);
        if (h.size() == 6) return gfx::Color::fromRGBA8(byte(0), byte(2), byte(4));
        if (h.size() == 8) return gfx::Color::fromRGBA8(byte(0), byte(2), byte(4), byte(6));
        return std::nullopt;
    }
    if (auto n = numbers(v, 4)) return gfx::Color((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
    return std::nullopt;
}

std::optional<gfx::Rect> InterfaceValues::rect(const base::Value& v) {
    if (auto n = numbers(v, 4)) return gfx::Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
    return std::nullopt;
}

std::optional<gfx::Size> InterfaceValues::size(const base::Value& v) {
    if (auto n = numbers(v, 2)) return gfx::Size{(*n)[0], (*n)[1]};
    return std::nullopt;
}

std::optional<gfx::Point> InterfaceValues::point(const base::Value& v) {
    if (auto n = numbers(v, 2)) return gfx::Point{(*n)[0], (*n)[1]};
    return std::nullopt;
}

std::optional<gfx::EdgeInsets> InterfaceValues::insets(const base::Value& v) {
    if (auto n = numbers(v, 4)) return gfx::EdgeInsets{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
    return std::nullopt;
}

std::optional<gfx::Font> InterfaceValues::font(const base::Value& v) {
    auto name = v["name"].string();
    auto size = v["size"].number();
    if (!name || !size) return std::nullopt;
    if (*name == "System") return gfx::Font::systemFont(*size);
    if (*name == "System-Bold") return gfx::Font::boldSystemFont(*size);
    return gfx::Font::named(*name, *size);
}

std::optional<gfx::ImagePtr> InterfaceValues::image(const base::Value& v) {
    auto name = v.string();
    if (!name) return std::nullopt;
    if (auto img = gfx::Image::named(*name)) return img;
    return std::nullopt;
}

base::ErrorPtr InterfaceValues::badValue(const std::string& property, const base::Value& v) {
    return base::Error::make(InterfaceFile::kErrorDomain, InterfaceFile::BadValue, "Bad value for \"" + property + "\": " + v.description());
}

}  // namespace ui
