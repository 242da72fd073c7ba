#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace ui {
class Label;
}

namespace radio {

// The highlighted description of a search hit, the matched words in bold.
class SearchDescriptionCell : public ui::TableViewCell {
    UI_VIEW_CLASS(SearchDescriptionCell)
public:
    static constexpr const char* kReuseIdentifier = "SearchDescriptionTableCell";
    static constexpr double kRowHeight = 80;

    std::shared_ptr<ui::Label> titleLabel() const { return titleLabel_.lock(); }

private:
    std::weak_ptr<ui::Label> titleLabel_;
};

}  // namespace radio
