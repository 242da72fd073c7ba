#pragma once

#include "analytics/WebTracker.h"

#include <map>
#include <memory>
#include <string>

namespace analytics {

// The web-analytics client: its trackers by name, the default tracker and
// the client-wide choices. One shared instance.
class WebAnalytics {
public:
    static const std::shared_ptr<WebAnalytics>& shared();

    bool optOut() const { return optOut_; }
    void setOptOut(bool optOut);
    bool reportsUncaughtExceptions() const { return reportsExceptions_; }
    void setReportsUncaughtExceptions(bool reports);

    // The tracker of that name, made for the property on the first request;
    // the first tracker made becomes the default one.
    std::shared_ptr<WebTracker> trackerWithName(const std::string& name, const std::string& propertyId);
    const std::shared_ptr<WebTracker>& defaultTracker() const { return defaultTracker_; }
    void setDefaultTracker(std::shared_ptr<WebTracker> tracker) { defaultTracker_ = std::move(tracker); }

private:
    bool optOut_ = false;
    bool reportsExceptions_ = false;
    std::map<std::string, std::shared_ptr<WebTracker>> trackers_;
    std::shared_ptr<WebTracker> defaultTracker_;
};

}  // namespace analytics
