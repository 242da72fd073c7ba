#pragma once

#include "ui/View.h"

namespace ui {

// The container a presented controller's view lives in, above what it
// covers; animators get it as the transition's container view.
class TransitionView : public View {
    UI_VIEW_CLASS(TransitionView)
};

}  // namespace ui
