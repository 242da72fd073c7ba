#include "ui/TableView.h"

namespace ui {

UI_DEFINE_VIEW_CLASS(TableView, ScrollView)

}  // namespace ui
