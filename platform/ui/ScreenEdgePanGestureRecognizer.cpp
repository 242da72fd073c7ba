/*
 * Fails a pan at touch-down unless it starts within kEdgeWidth of a screen edge chosen in edges.
 */
#include "ui/ScreenEdgePanGestureRecognizer.h"

#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace ui {

void ScreenEdgePanGestureRecognizer::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches) {
    PanGestureRecognizer::touchesBegan(touches);
    // The base class has run already; a gesture it has moved on or failed, as when another finger
    // lands later, is not judged again.
    if (state() != GestureState::Possible) return;
    const gfx::Point p = centroid();
    const gfx::Rect s = Screen::main()->bounds();
    const bool near = ((edges & RectEdge::Left) && p.x <= s.minX() + kEdgeWidth) ||
                      ((edges & RectEdge::Right) && p.x >= s.maxX() - kEdgeWidth) ||
                      ((edges & RectEdge::Top) && p.y <= s.minY() + kEdgeWidth) ||
                      ((edges & RectEdge::Bottom) && p.y >= s.maxY() - kEdgeWidth);
    if (!near) setState(GestureState::Failed);
}

}  // namespace ui
