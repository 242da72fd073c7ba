#pragma once

#include "base/Error.h"
#include "base/Value.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

#include <optional>

namespace ui {

// Readers of the values interface files give their properties. Each answers
// none for a value of the wrong shape.
class InterfaceValues {
public:
    // A text shown to the user: a string as it stands, or
    // {"localized": "<key>"}, the main bundle's localised text of the key
    // (the key itself where the table lacks it).
    static std::optional<std::string> text(const base::Value& v);
    static bool isLocalizedText(const base::Value& v);
    // "#rgb", "#rrggbb", "#rrggbbaa" (alpha last), [r, g, b, a] from 0 to 1,
    // or "clear".
    static std::optional<gfx::Color> color(const base::Value& v);
    static std::optional<gfx::Rect> rect(const base::Value& v);  // [x, y, width, height]
    static std::optional<gfx::Size> size(const base::Value& v);  // [width, height]
    static std::optional<gfx::Point> point(const base::Value& v);
    static std::optional<gfx::EdgeInsets> insets(const base::Value& v);  // [top, left, bottom, right]
    // {"name": ..., "size": ...}; a name the registry lacks is none.
    static std::optional<gfx::Font> font(const base::Value& v);
    // An image of the bundle by name; a name without an image is none.
    static std::optional<gfx::ImagePtr> image(const base::Value& v);
    static base::ErrorPtr badValue(const std::string& property, const base::Value& v);
};

}  // namespace ui
