#include "ui/Touch.h"

#include "ui/View.h"

namespace ui {

gfx::Point Touch::locationInView(const View* v) const { return v ? v->convertPointFrom(location, nullptr) : location; }

gfx::Point Touch::previousLocationInView(const View* v) const {
    return v ? v->convertPointFrom(previousLocation, nullptr) : previousLocation;
}

}  // namespace ui
