#pragma once

#include "gfx/Geometry.h"

#include <memory>

namespace ui {
class View;
}

namespace radio {

// Fades a status view in over a list and takes it away again.
struct FeedbackHelper {
    // Across the superview's width, centred at the point, fading in from 10
    // points below it over 0.5 s; a view already shown starts again.
    static void presentView(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& superView,
                            gfx::Point centerAtPoint);
    // At once, without animation; nothing for a view that is not shown.
    static void dismissView(const std::shared_ptr<ui::View>& view);
};

}  // namespace radio
