#pragma once

#include "ui/TableViewCell.h"

namespace radio {

// The thin row that closes one hit's group of rows.
class SearchHitFooterCell : public ui::TableViewCell {
    UI_VIEW_CLASS(SearchHitFooterCell)
public:
    static constexpr const char* kReuseIdentifier = "SearchHitFooterTableCell";
    static constexpr double kRowHeight = 36;
};

}  // namespace radio
