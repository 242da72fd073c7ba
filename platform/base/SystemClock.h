#pragma once

#include "base/Date.h"

namespace base {

// The machine's own clocks, for the rare code that must follow real time on
// threads of its own whatever the run loop's clock says: the content service
// that tests start beside their virtual clock. Everything else reads
// Date::now().
class SystemClock {
public:
    // The wall clock.
    static Date now();
    // Seconds on a clock that never jumps, for measuring elapsed time.
    static double uptime();
};

}  // namespace base
