#include "ui/TouchDriver.h"

#include "ui/GestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace ui {

std::shared_ptr<Touch> TouchDriver::down(Window& window, gfx::Point point) {
    auto t = std::make_shared<Touch>();
    t->location = point;
    t->timestamp = base::RunLoop::main().now();
    window.touchBegan(t);
    return t;
}

void TouchDriver::move(const std::shared_ptr<Touch>& t, gfx::Point point, double later) {
    if (!t || !t->window) return;
    t->previousLocation = t->location;
    t->location = point;
    t->timestamp = base::RunLoop::main().now() + later;
    t->window->touchMoved(t);
}

void TouchDriver::up(const std::shared_ptr<Touch>& t, double later) {
    if (!t || !t->window) return;
    t->timestamp = base::RunLoop::main().now() + later;
    t->window->touchEnded(t);
}

void TouchDriver::cancel(const std::shared_ptr<Touch>& t) {
    if (t && t->window) t->window->touchCancelled(t);
}

View* TouchDriver::viewHitAtCenter(View& view) {
    Window* w = view.window();
    if (!w) return nullptr;
    const gfx::Rect b = view.bounds();
    const gfx::Point p = view.convertPoint({b.midX(), b.midY()}, nullptr);
    return w->hitTest(w->convertPointFrom(p, nullptr));
}

bool TouchDriver::tap(View& view) {
    Window* w = view.window();
    View* hit = viewHitAtCenter(view);
    if (!w || !hit) return false;
    // A hit inside the view (a non-interactive part is not hit) or the view itself.
    if (!hit->isDescendantOf(&view) && hit != &view) return false;
    const gfx::Rect b = view.bounds();
    return tapAt(*w, view.convertPoint({b.midX(), b.midY()}, nullptr));
}

bool TouchDriver::tapAt(Window& window, gfx::Point point) {
    auto t = down(window, point);
    up(t, 0.05);
    return t->view != nullptr;
}

bool TouchDriver::drag(View& view, gfx::Point from, gfx::Point to, double duration, int steps) {
    Window* w = view.window();
    if (!w) return false;
    steps = std::max(1, steps);
    auto t = down(*w, view.convertPoint(from, nullptr));
    for (int i = 1; i <= steps; ++i) {
        const double f = double(i) / steps;
        const gfx::Point p{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
        move(t, view.convertPoint(p, nullptr), duration * f);
    }
    up(t, duration);
    return t->view != nullptr;
}

bool TouchDriver::swipe(View& view, unsigned direction) {
    const gfx::Rect b = view.bounds();
    const gfx::Point c{b.midX(), b.midY()};
    gfx::Point to = c;
    if (direction & SwipeDirection::Right) to.x += 100;
    if (direction & SwipeDirection::Left) to.x -= 100;
    if (direction & SwipeDirection::Down) to.y += 100;
    if (direction & SwipeDirection::Up) to.y -= 100;
    return drag(view, c, to, 0.1, 5);
}

}  // namespace ui
