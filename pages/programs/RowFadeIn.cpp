/*
 * Reloads a table and fades its visible rows in, each starting a fixed step after the last.
 */
#include "pages/programs/RowFadeIn.h"

#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace radio {

void RowFadeIn::fadeIn(ui::TableView& table, const std::function<void()>& beforeRowsFade) {
    // The table hides first, so reloaded rows do not show before their own alpha is 0.
    table.setAlpha(0);
    table.reloadData();
    const auto cells = table.visibleCells();
    for (const auto& cell : cells) cell->setAlpha(0);
    table.setAlpha(1);
    if (beforeRowsFade) beforeRowsFade();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        std::weak_ptr<ui::TableViewCell> weakCell = cells[i];
        // Row 0 starts at once, row 2 after two staggers.
        ui::View::animateKeyframes(kDuration, double(i) * kStagger, ui::AnimationOptions::BeginFromCurrentState,
                                   [weakCell] {
                                       if (auto c = weakCell.lock()) c->setAlpha(1);
                                   });
    }
}

}  // namespace radio
