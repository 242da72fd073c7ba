#pragma once

#include "gfx/Geometry.h"

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, in window coordinates, with the time of its
// latest change (run-loop seconds).
class Touch {
public:
    TouchPhase phase = TouchPhase::Began;
    gfx::Point location;          // in the window
    gfx::Point previousLocation;  // in the window
    double timestamp = 0;
    int tapCount = 1;
    View* view = nullptr;    // the view hit when it began
    Window* window = nullptr;

    gfx::Point locationInView(const View* v) const;
    gfx::Point previousLocationInView(const View* v) const;
};

}  // namespace ui
