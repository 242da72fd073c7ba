#pragma once

#include "ui/ScrollView.h"

namespace ui {

// A scroll view of rows. Here only its kind, so that views can tell a table
// from another scroll view; rows, sections, reuse and row heights come
// with the view layer's lists, built on this class.
class TableView : public ScrollView {
    UI_VIEW_CLASS(TableView)
};

}  // namespace ui
