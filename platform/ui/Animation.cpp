/*
 * Gives animations their clock and total run time: 0.5 s repeated 3 times with autoreverse lasts 3
 * s.
 */
#include "ui/Animation.h"

namespace ui {

double currentMediaTime() { return base::RunLoop::main().now(); }

double Animation::activeDuration() const {
    if (repeatsForever()) return std::numeric_limits<double>::infinity();
    const double cycles = repeatCount_ > 0 ? repeatCount_ : 1;
    return effectiveDuration() * cycles * (autoreverses_ ? 2 : 1);
}

}  // namespace ui
