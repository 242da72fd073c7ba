#pragma once

#include "ui/View.h"

namespace radio {

// Sets a view's top edge, alpha or height to a value between two ends for a
// progress ratio, along one of four easing curves.
struct PropertyChangeHelper {
    enum Property { FrameTop = 0, Alpha = 1, FrameHeight = 2 };
    enum Easing { None = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };

    // The ratio is clamped to 0 to 1. Another property changes nothing; an
    // easing outside 0 to 3 sets the start value.
    static void changeProperty(int property, ui::View& view, float startValue, float endValue, float ratio, int easing);
    static void changeProperty(int property, ui::View& view, float startValue, float endValue, float ratio) {
        changeProperty(property, view, startValue, endValue, ratio, None);
    }

    // The curves, for any ratio (not clamped).
    static float noEaseStart(float start, float end, float ratio);
    static float easeInStart(float start, float end, float ratio);
    static float easeOutStart(float start, float end, float ratio);
    static float easeInOutStart(float start, float end, float ratio);
};

}  // namespace radio
