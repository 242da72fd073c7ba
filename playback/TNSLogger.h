#pragma once

#include "base/Value.h"

#include <memory>
#include <string>

namespace analytics {
class AudienceApplicationSensor;
}

namespace radio {

// Reports the application's own life-cycle moments to the
// audience-measurement client's application sensor. Without a sensor (its
// making failed) every event is ignored; no failure of the client reaches
// the listener.
class TNSLogger {
public:
    // A logger without a sensor.
    TNSLogger() = default;
    // A logger with the application sensor for the site and application; a
    // client that refuses them leaves the logger without one (logged).
    static std::shared_ptr<TNSLogger> initWithSiteId(const std::string& siteId, const std::string& applicationId);

    const std::shared_ptr<analytics::AudienceApplicationSensor>& tnsLogger() const { return sensor_; }

    void logAppStarted();
    void logAppBackground();
    void logAppForeground();
    void logAppClosed();
    // Commits the dictionary; a client exception is logged and goes no further.
    void commitWithExceptionSuppression(const base::Value& dictionary);

private:
    void logEvent(const char* event);
    std::shared_ptr<analytics::AudienceApplicationSensor> sensor_;
};

}  // namespace radio
