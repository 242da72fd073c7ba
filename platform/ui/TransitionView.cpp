#include "ui/TransitionView.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(TransitionView, View)

}  // namespace ui
