#pragma once

#include "gfx/Geometry.h"

#include <memory>

namespace ui {
class View;
}

namespace radio {

// Fades a status view in over a list and takes it away again.
struct FeedbackHelper {
    static constexpr double kFadeDuration = 0.5;
    static constexpr double kRise = 10;

    // As wide as the superview, centred at the point, on top of its other
    // subviews; it rises the last 10 points while it fades in. A view that
    // shows already, or is still fading in, starts again from transparent.
    static void presentView(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& superView,
                            gfx::Point centerAtPoint);
    // Stops its animations and removes it at once; nothing without a superview.
    static void dismissView(const std::shared_ptr<ui::View>& view);
};

}  // namespace radio
