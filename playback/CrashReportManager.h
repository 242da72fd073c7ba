#pragma once

#include <memory>

namespace radio {

// Configures and starts the crash-report and beta-update client at launch:
// no automatic update checks, crash reports sent without asking.
class CrashReportManager {
public:
    static const std::shared_ptr<CrashReportManager>& shared();
    void setupCrashReporting();
};

}  // namespace radio
