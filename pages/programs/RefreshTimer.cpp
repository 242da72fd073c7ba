/*
 * Cancels the pending firing, if any, and forgets its timer.
 */
#include "pages/programs/RefreshTimer.h"

namespace radio {

void RefreshTimer::invalidate() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

}  // namespace radio
