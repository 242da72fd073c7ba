#pragma once

#include <memory>
#include <vector>

namespace analytics {

// The crash-report and usage-report kit, started once with the components
// it is to run.
class CrashUsageKit {
public:
    enum class Component { CrashReports, UsageEvents };

    static const std::shared_ptr<CrashUsageKit>& shared();

    // A second start is refused with a console line; the first one holds.
    void start(std::vector<Component> components);
    bool isStarted() const { return started_; }
    const std::vector<Component>& components() const { return components_; }

private:
    bool started_ = false;
    std::vector<Component> components_;
};

}  // namespace analytics
