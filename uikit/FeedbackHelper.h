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
    static constexpr double kDrop = 10;
    static void presentView(const std::shared_ptr<ui::View>& view, ui::View& superView, gfx::Point centerAtPoint);
    static void dismissView(ui::View& view);
};

}  // namespace radio
