#include "ui/BasicAnimation.h"

#include <cmath>

namespace ui {

double SpringAnimation::settlingDuration() const {
    // Under damping: the envelope exp(-zeta w0 t) falls below 0.1 %.
    const double w0 = std::sqrt(stiffness / mass);
    const double zeta = damping / (2 * std::sqrt(stiffness * mass));
    if (w0 <= 0 || zeta <= 0) return 0;
    return std::log(1000.0) / (std::min(zeta, 1.0) * w0);
}

}  // namespace ui
