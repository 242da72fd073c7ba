#pragma once

#include "ui/TableViewCell.h"

#include <memory>

namespace radio {

class HistoryListItemView;

// A programme or download row of the history list (interface file
// "HistoryListTableViewCell"): it holds one history row, with the view tag
// 13 in its content view.
class HistoryListTableViewCell : public ui::TableViewCell {
    UI_VIEW_CLASS(HistoryListTableViewCell)
public:
    static constexpr const char* kReuseIdentifier = "historyCellIdentifier";
    static constexpr long kItemViewTag = 13;

    std::shared_ptr<HistoryListItemView> historyListItemView() const { return historyListItemView_.lock(); }
    // The cell's own reuse step, then the row's.
    void prepareForReuse() override;

private:
    std::weak_ptr<HistoryListItemView> historyListItemView_;
};

}  // namespace radio
