#pragma once

#include "gfx/Geometry.h"

#include <memory>

namespace ui {

class Touch;
class View;
class Window;

// Synthetic touches, as a finger would make them, for tests and the
// console. Moves carry their own time stamps; the clock does not move.
class TouchDriver {
public:
    static std::shared_ptr<Touch> down(Window& window, gfx::Point point);
    static void move(const std::shared_ptr<Touch>& touch, gfx::Point point, double secondsLater);
    static void up(const std::shared_ptr<Touch>& touch, double secondsLater = 0);
    static void cancel(const std::shared_ptr<Touch>& touch);

    // A tap at the middle of the view. False (and no touch) when the view is
    // in no window or something else takes touches there.
    static bool tap(View& view);
    static bool tapAt(Window& window, gfx::Point point);
    // A drag over the view between two of its points (its own coordinates).
    static bool drag(View& view, gfx::Point from, gfx::Point to, double duration = 0.25, int steps = 10);
    // A quick 100-point flick from the view's middle (SwipeDirection value).
    static bool swipe(View& view, unsigned direction);
    // The view the window would give a touch at the view's middle.
    static View* viewHitAtCenter(View& view);
};

}  // namespace ui
