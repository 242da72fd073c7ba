#pragma once

#include <memory>

namespace ui {

// What moves on the screen now: layer animations that come to an end,
// animation blocks under way and scroll views in motion. Whatever moves
// holds a token while it does; the console host waits until none is held.
// Main loop only.
class ScreenActivity {
public:
    using Token = std::shared_ptr<void>;
    static Token begin();
    static bool isMoving();
    static std::size_t count();
};

}  // namespace ui
