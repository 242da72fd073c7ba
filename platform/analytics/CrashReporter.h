#pragma once

#include <memory>
#include <string>

namespace analytics {

// The crash-report and beta-update client: configured with the
// application's identifier (32 hexadecimal digits), then started. The
// identifier is kept in memory only and written to no log.
class CrashReporter {
public:
    enum class UpdateSetting { CheckStartup = 0, CheckDaily = 1, CheckManually = 2 };
    enum class CrashManagerStatus { Disabled = 0, AlwaysAsk = 1, AutoSend = 2 };

    class UpdateManager {
    public:
        UpdateSetting updateSetting() const { return setting_; }
        void setUpdateSetting(UpdateSetting setting);
        // Update checks made so far (at start with CheckStartup).
        int checkCount() const { return checks_; }

    private:
        friend class CrashReporter;
        UpdateSetting setting_ = UpdateSetting::CheckStartup;
        int checks_ = 0;
    };

    class CrashManager {
    public:
        CrashManagerStatus crashManagerStatus() const { return status_; }
        void setCrashManagerStatus(CrashManagerStatus status);

    private:
        CrashManagerStatus status_ = CrashManagerStatus::AlwaysAsk;
    };

    static const std::shared_ptr<CrashReporter>& shared();
    static bool isValidAppIdentifier(const std::string& identifier);

    void configure(std::string appIdentifier);
    const std::string& appIdentifier() const { return appIdentifier_; }
    UpdateManager& updateManager() { return updates_; }
    CrashManager& crashManager() { return crashes_; }

    // Refused with a console line before a valid identifier is configured.
    void start();
    bool isStarted() const { return started_; }

private:
    std::string appIdentifier_;
    UpdateManager updates_;
    CrashManager crashes_;
    bool started_ = false;
};

}  // namespace analytics
