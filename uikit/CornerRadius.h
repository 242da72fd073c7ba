#pragma once

#include "ui/View.h"

namespace radio {

// Rounds a view's corners: it clips to its bounds, and its layer takes the radius.
struct CornerRadius {
    static void setCornerRadiusWithCornerRadius(ui::View& view, double radius);
};

}  // namespace radio
