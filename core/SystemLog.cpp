/*
 * Keeps one log in a shared slot for its callers.
 */
#include "core/SystemLog.h"

#include "base/Shared.h"

namespace radio {

const std::shared_ptr<SystemLog>& SystemLog::shared() {
    static base::SharedSlot<SystemLog> slot;
    return slot.get();
}

}  // namespace radio
