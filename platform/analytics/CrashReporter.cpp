/*
 * Holds the settings of a crash and update client and starts it at most once. The identifier and
 * the update setting belong before start, which reads both; a setting changed later is stored and
 * logged but triggers no check. The log learns only whether the identifier is valid.
 */
#include "analytics/CrashReporter.h"

#include "analytics/MeasurementLog.h"

#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <cctype>

namespace analytics {

namespace {

constexpr const char* kKit = "crash-reporter";

const char* nameOf(CrashReporter::UpdateSetting s) {
    switch (s) {
    case CrashReporter::UpdateSetting::CheckStartup: return "checkStartup";
    case CrashReporter::UpdateSetting::CheckDaily: return "checkDaily";
    case CrashReporter::UpdateSetting::CheckManually: return "checkManually";
    }
    // Reached only by a value cast in from outside the enumerators, since the switch covers each
    // named one.
    return "?";
}

const char* nameOf(CrashReporter::CrashManagerStatus s) {
    switch (s) {
    case CrashReporter::CrashManagerStatus::Disabled: return "disabled";
    case CrashReporter::CrashManagerStatus::AlwaysAsk: return "alwaysAsk";
    case CrashReporter::CrashManagerStatus::AutoSend: return "autoSend";
    }
    return "?";
}

}  // namespace

const std::shared_ptr<CrashReporter>& CrashReporter::shared() {
    static base::SharedSlot<CrashReporter> slot;
    return slot.get();
}

bool CrashReporter::isValidAppIdentifier(const std::string& identifier) {
    if (identifier.size() != 32) return false;
    // The unsigned char matters: std::isxdigit is undefined for negative values other than EOF,
    // which a plain char can hold for bytes beyond ASCII.
    for (unsigned char c : identifier)
        if (!std::isxdigit(c)) return false;
    return true;
}

void CrashReporter::configure(std::string appIdentifier) {
    // An invalid identifier is stored all the same, replacing a valid one; it is start that
    // refuses it.
    appIdentifier_ = std::move(appIdentifier);
    MeasurementLog::record(kKit, "configure", base::Dictionary{{"validIdentifier", isValidAppIdentifier(appIdentifier_)}});
}

void CrashReporter::UpdateManager::setUpdateSetting(UpdateSetting setting) {
    setting_ = setting;
    MeasurementLog::record(kKit, "updateSetting", base::Dictionary{{"value", nameOf(setting)}});
}

void CrashReporter::CrashManager::setCrashManagerStatus(CrashManagerStatus status) {
    status_ = status;
    MeasurementLog::record(kKit, "crashManagerStatus", base::Dictionary{{"value", nameOf(status)}});
}

void CrashReporter::start() {
    if (started_) return;
    // A refusal leaves started_ false, so start can be called again once a valid identifier is
    // configured.
    if (!isValidAppIdentifier(appIdentifier_)) {
        base::SystemConsole::log("Crash reporter: not started, the application identifier is missing or invalid");
        return;
    }
    started_ = true;
    MeasurementLog::record(kKit, "start", base::Dictionary{{"updateSetting", nameOf(updates_.setting_)}});
    // No crash reports are ever pending here; only the update check at start
    // is the client's own to make.
    if (updates_.setting_ == UpdateSetting::CheckStartup) {
        // Runs at most once per object, because started_ turns back later calls.
        ++updates_.checks_;
        MeasurementLog::record(kKit, "updateCheck");
    }
}

}  // namespace analytics
