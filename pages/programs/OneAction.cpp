/*
 * Replaces a control's actions by first removing every target for the given events; an empty
 * action leaves none.
 */
#include "pages/programs/OneAction.h"

namespace radio {

void OneAction::set(ui::Control& control, std::function<void(ui::Control& sender)> action, unsigned events) {
    clear(control, events);
    if (action) control.addTarget(&control, std::move(action), events);
}

void OneAction::clear(ui::Control& control, unsigned events) { control.removeTarget(nullptr, events); }

}  // namespace radio
