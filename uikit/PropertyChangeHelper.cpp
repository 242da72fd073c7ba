/*
 * Computes a value between two ends along an easing curve and writes it to one property of a view.
 * Nothing is kept between calls, so the caller drives an animation by calling again with a new
 * ratio.
 */
#include "uikit/PropertyChangeHelper.h"

namespace radio {

float PropertyChangeHelper::noEaseStart(float s, float e, float r) { return s + (e - s) * r; }

float PropertyChangeHelper::easeInStart(float s, float e, float r) { return s + (e - s) * r * r; }

// From 0 to 100 at ratio 0.5 this gives 75, where easeInStart gives 25: fast first, then slowing.
float PropertyChangeHelper::easeOutStart(float s, float e, float r) { return s - (e - s) * r * (r - 2); }

float PropertyChangeHelper::easeInOutStart(float s, float e, float r) {
    const float d = e - s;
    const float t = 2 * r;
    // The first half accelerates and the second slows down: from 0 to 100, ratio 0.25 gives 12.5
    // and 0.75 gives 87.5. Both halves meet at 50.
    if (t < 1) return float(double(s) + double(t) * (double(d) * 0.5 * double(t)));
    const float u = t - 1;
    return float(double(s) + double(d) * -0.5 * (double(u) * (double(u) - 2) - 1));
}

void PropertyChangeHelper::changeProperty(int property, ui::View& view, float start, float end, float ratio,
                                          int easing) {
    // A ratio that is no number counts as 0.
    float r = ratio > 0 ? ratio : 0;
    r = r < 1 ? r : 1;
    float value = start;
    switch (easing) {
        case None: value = noEaseStart(start, end, r); break;
        case EaseIn: value = easeInStart(start, end, r); break;
        case EaseOut: value = easeOutStart(start, end, r); break;
        case EaseInOut: value = easeInOutStart(start, end, r); break;
        default: break;  // no curve: the start value
    }
    // Works on a copy of the whole frame, so the parts not being changed keep their current
    // values.
    gfx::Rect f = view.frame();
    switch (property) {
        case FrameTop:
            f.origin.y = value;
            view.setFrame(f);
            break;
        case Alpha: view.setAlpha(value); break;
        case FrameHeight:
            f.size.height = value;
            view.setFrame(f);
            break;
        default: break;
    }
}

}  // namespace radio
