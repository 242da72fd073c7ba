/*
 * Sends the application's start, background, foreground and close events to the audience sensor.
 * The four public methods pass an event name to one helper, which wraps it in a dictionary and
 * commits it to the sensor made by the factory.
 */
#include "playback/TNSLogger.h"

#include "analytics/AudienceApplicationSensor.h"
#include "analytics/MeasurementException.h"

#include "base/SystemConsole.h"

namespace radio {

namespace {

void logException(const analytics::MeasurementException& e) {
    base::SystemConsole::log("catching: " + e.name() + ", reason: " + e.reason());
}

}  // namespace

std::shared_ptr<TNSLogger> TNSLogger::initWithSiteId(const std::string& siteId, const std::string& applicationId) {
    auto logger = std::make_shared<TNSLogger>();
    try {
        // If this throws, sensor_ stays null, and that null is what the commit tests; the caller
        // gets a usable logger either way.
        logger->sensor_ = analytics::AudienceApplicationSensor::sensorWithSite(siteId, applicationId);
    } catch (const analytics::MeasurementException& e) {
        logException(e);
    }
    return logger;
}

void TNSLogger::logEvent(const char* event) {
    commitWithExceptionSuppression(base::Dictionary{{analytics::AudienceApplicationSensor::kActionKey, event}});
}

void TNSLogger::logAppStarted() { logEvent(analytics::AudienceApplicationSensor::kEventStarted); }
void TNSLogger::logAppBackground() { logEvent(analytics::AudienceApplicationSensor::kEventBackground); }
void TNSLogger::logAppForeground() { logEvent(analytics::AudienceApplicationSensor::kEventForeground); }
void TNSLogger::logAppClosed() { logEvent(analytics::AudienceApplicationSensor::kEventClosed); }

// Only the client's own exception type is caught here; another type would pass through to the
// caller.
void TNSLogger::commitWithExceptionSuppression(const base::Value& dictionary) {
    if (!sensor_) return;
    try {
        sensor_->commit(dictionary);
    } catch (const analytics::MeasurementException& e) {
        logException(e);
    }
}

}  // namespace radio
