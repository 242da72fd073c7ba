/*
 * Sets up the crash-report and update client in one pass, with all its settings fixed in code.
 */
#include "playback/CrashReportManager.h"

#include "playback/MeasurementIdentifiers.h"

#include "analytics/CrashReporter.h"
#include "base/Shared.h"

namespace radio {

const std::shared_ptr<CrashReportManager>& CrashReportManager::shared() {
    static base::SharedSlot<CrashReportManager> slot;
    return slot.get();
}

void CrashReportManager::setupCrashReporting() {
    auto client = analytics::CrashReporter::shared();
    // Identifier and update setting are given before start; the crash manager's status is set once
    // the client runs.
    client->configure(MeasurementIdentifiers::kCrashReportApplicationID);
    client->updateManager().setUpdateSetting(analytics::CrashReporter::UpdateSetting::CheckManually);
    client->start();
    client->crashManager().setCrashManagerStatus(analytics::CrashReporter::CrashManagerStatus::AutoSend);
}

}  // namespace radio
