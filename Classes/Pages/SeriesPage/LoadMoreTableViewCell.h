#pragma once

#include "ui/TableViewCell.h"

namespace radio {

// The last row of the podcast episode list: a cell without content, one
// point high, whose request for display asks the list for the next page.
class LoadMoreTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(LoadMoreTableViewCell)
};

}  // namespace radio
