/*
 * Connects the cell to its row and passes reuse on to it, so that the row lets go of its item,
 * picture and delete action before it is filled again.
 */
#include "pages/programs/HistoryListTableViewCell.h"

#include "pages/programs/HistoryListItemView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(HistoryListTableViewCell, ui::TableViewCell,
    cls.connections().outlet("historyListItemView", &HistoryListTableViewCell::historyListItemView_);
)

namespace {
// The cell's interface file names the row's class.
[[maybe_unused]] const ui::ViewClass& kItemViewClass = HistoryListItemView::viewClass();
}  // namespace

void HistoryListTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    if (auto row = historyListItemView()) row->prepareForReuse();
}

}  // namespace radio
