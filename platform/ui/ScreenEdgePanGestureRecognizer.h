#pragma once

#include "ui/GestureRecognizer.h"

namespace ui {

// A pan that only begins when the finger came down near an edge of the
// screen (the navigation controller's interactive pop).
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static constexpr double kEdgeWidth = 20;
    std::string className() const override { return "ScreenEdgePanGestureRecognizer"; }
    unsigned edges = 1u << 1;  // RectEdge::Left

    void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) override;
};

}  // namespace ui
