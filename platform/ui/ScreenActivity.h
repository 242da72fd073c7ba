#pragma once

#include <functional>
#include <memory>

namespace ui {

// What moves on the screen now: layer animations that come to an end,
// animation blocks under way and scroll views in motion. Whatever moves
// holds a token while it does; the console host waits until none is held.
// A token may come with a question whether what it moves can be seen: one
// that answers no (a loader pulsing on a page beside the one shown) moves
// nothing on the screen. Main loop only.
class ScreenActivity {
public:
    using Token = std::shared_ptr<void>;
    static Token begin(std::function<bool()> seen = {});
    static bool isMoving();
    static std::size_t count();
};

}  // namespace ui
