/*
 * Maps each one-second tick to a new lookup in the history store, so 45 percent is sent as 0.45.
 */
#include "services/HistoryManagerRX.h"

#include "services/HistoryManager.h"

#include "rx/Timers.h"

namespace radio {

rx::Observable<float> HistoryManagerRX::playProgress(const std::string& programId) {
    return rx::interval(1.0).map(
        [programId](long) { return HistoryManager::percentPlayedForProgramId(programId) / 100.0f; });
}

}  // namespace radio
