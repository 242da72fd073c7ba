#pragma once

#include "ui/Control.h"

#include <functional>

namespace radio {

// A control inside a reused cell or row carries exactly one action for an
// event, the one for the item the cell shows now: setting it replaces
// every action the control had for those events.
struct OneAction {
    static void set(ui::Control& control, std::function<void(ui::Control& sender)> action,
                    unsigned events = ui::ControlEvent::TouchUpInside);
    // No action for those events any more.
    static void clear(ui::Control& control, unsigned events = ui::ControlEvent::TouchUpInside);
};

}  // namespace radio
