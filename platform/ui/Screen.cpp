/*
 * Hands out the main screen from one function-local static slot.
 */
#include "ui/Screen.h"

#include "base/Shared.h"

namespace ui {

const std::shared_ptr<Screen>& Screen::main() {
    static base::SharedSlot<Screen> slot;
    return slot.get();
}

}  // namespace ui
