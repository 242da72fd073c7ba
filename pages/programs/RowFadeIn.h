#pragma once

#include <functional>

namespace ui {
class TableView;
}

namespace radio {

// How the older tables show their rows after a load: the table reloads
// while transparent, every visible row starts transparent, the table
// shows again, and row i of those in view fades in over 0.1 s after
// i x 0.05 s.
struct RowFadeIn {
    static constexpr double kDuration = 0.1;
    static constexpr double kStagger = 0.05;

    // `beforeRowsFade` runs once the table shows again, before the rows
    // start to fade in.
    static void fadeIn(ui::TableView& table, const std::function<void()>& beforeRowsFade = {});
};

}  // namespace radio
