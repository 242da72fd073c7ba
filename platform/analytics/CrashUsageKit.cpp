/*
 * Takes the component list on the first start, keeps it and logs the component names; later calls
 * change nothing.
 */
#include "analytics/CrashUsageKit.h"

#include "analytics/MeasurementLog.h"

#include "base/Shared.h"
#include "base/SystemConsole.h"

namespace analytics {

const std::shared_ptr<CrashUsageKit>& CrashUsageKit::shared() {
    static base::SharedSlot<CrashUsageKit> slot;
    return slot.get();
}

void CrashUsageKit::start(std::vector<Component> components) {
    if (started_) {
        base::SystemConsole::log("Crash and usage kit: already started");
        return;
    }
    started_ = true;
    components_ = std::move(components);
    base::Value names = base::Value::array();
    // Whatever is not CrashReports is logged as usageEvents, so a new component needs a case of
    // its own here.
    for (auto c : components_) names.append(c == Component::CrashReports ? "crashReports" : "usageEvents");
    MeasurementLog::record("crash-usage", "start", base::Dictionary{{"components", names}});
}

}  // namespace analytics
