#pragma once

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Path.h"

#include <variant>

namespace ui {

// A value an animation moves between: a number (opacity, a scale, stroke
// end), a point (position), a size, a rectangle (bounds), a 3-D transform,
// a colour or a path. Empty: not given.
using AnimationValue = std::variant<std::monostate, double, gfx::Point, gfx::Size, gfx::Rect, gfx::Transform3D, gfx::Color, gfx::Path>;

}  // namespace ui
