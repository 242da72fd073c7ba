/*
 * Moves a table by a few rows per scroll gesture and builds the text that tells the position. Both
 * ask the table afresh for its visible rows and row count, so no paging state is kept between
 * calls.
 */
#include "pages/programs/VoiceOverPaging.h"

#include "base/RunLoop.h"
#include "ui/Accessibility.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

#include <algorithm>
#include <cstdio>

namespace radio {

long VoiceOverPaging::step() { return ui::Screen::main()->bounds().height() > 600 ? 3 : 2; }

bool VoiceOverPaging::scroll(ui::TableView& table, int direction, double refocusDelay, long section) {
    if (direction != kScrollUp && direction != kScrollDown) return false;
    const long rows = section < table.numberOfSections() ? table.numberOfRowsInSection(section) : 0;
    if (rows <= 0) return true;
    const auto visible = table.indexPathsForVisibleRows();
    const long first = visible.empty() ? 0 : visible.front().row;
    // With 10 rows, a first visible row of 8 and a step of 3, down asks for 11 and gets 9, while
    // up from row 1 asks for -2 and gets 0. The clamp needs at least one row, which the return
    // above ensures.
    const long target = std::clamp(direction == kScrollUp ? first - step() : first + step(), 0L, rows - 1);
    table.scrollToRowAtIndexPath({section, target}, ui::TableViewScrollPosition::Top, false);
    std::weak_ptr<ui::View> weakTable = table.sharedFromThis();
    // The cell is looked up when the delay ends, not now, and the table is held weakly because it
    // may be gone by then.
    base::RunLoop::main().after(refocusDelay, std::weak_ptr<const void>(weakTable), [weakTable] {
        auto t = std::static_pointer_cast<ui::TableView>(weakTable.lock());
        if (!t) return;
        const auto shown = t->indexPathsForVisibleRows();
        auto cell = shown.empty() ? nullptr : t->cellForRowAtIndexPath(shown.front());
        ui::Accessibility::post(ui::AccessibilityNotification::LayoutChanged, cell);
    });
    return true;
}

std::string VoiceOverPaging::status(ui::TableView& table, long section) {
    const auto visible = table.indexPathsForVisibleRows();
    const long first = visible.empty() ? 0 : visible.front().row + 1;
    const long last = visible.empty() ? 0 : visible.back().row + 1;
    const long rows = section < table.numberOfSections() ? table.numberOfRowsInSection(section) : 0;
    char text[96];
    std::snprintf(text, sizeof text, kStatusFormat, first, last, rows);
    return text;
}

}  // namespace radio
