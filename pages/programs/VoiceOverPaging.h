#pragma once

#include <string>

namespace ui {
class TableView;
}

namespace radio {

// VoiceOver's page scroll (three-finger swipe) for the older tables, which
// page through their rows themselves: up and down only, two rows at a time
// (three on screens taller than 600 points), the target row scrolled to the
// top and the then first visible cell announced a moment later. The target
// stays within the rows of the section the table pages in; a scroll on an
// empty section is handled and moves nothing.
struct VoiceOverPaging {
    static constexpr int kScrollUp = 3;
    static constexpr int kScrollDown = 4;
    static constexpr double kRefocusDelay = 0.1;
    static constexpr const char* kStatusFormat = "rader %ld til %ld av %ld";

    // Rows per page on this screen.
    static long step();
    // False for any direction but up and down.
    static bool scroll(ui::TableView& table, int direction, double refocusDelay = kRefocusDelay, long section = 0);
    // "rader <first> til <last> av <rows>": the first and last visible rows
    // counted from 1, and the rows the section holds now.
    static std::string status(ui::TableView& table, long section = 0);
};

}  // namespace radio
