/*
 * Checks life-cycle events and keeps them. sensorWithSite refuses empty ids before a sensor is
 * built, and commit stores a copy of each accepted dictionary and passes it to MeasurementLog,
 * without the ids.
 */
#include "analytics/AudienceApplicationSensor.h"

#include "analytics/MeasurementException.h"
#include "analytics/MeasurementLog.h"

namespace analytics {

AudienceApplicationSensor::AudienceApplicationSensor(std::string site, std::string application)
    : site_(std::move(site)), application_(std::move(application)) {}

std::shared_ptr<AudienceApplicationSensor> AudienceApplicationSensor::sensorWithSite(const std::string& site,
                                                                                     const std::string& application) {
    if (site.empty()) throw MeasurementException("InvalidArgument", "the site id is empty");
    if (application.empty()) throw MeasurementException("InvalidArgument", "the application id is empty");
    return std::make_shared<AudienceApplicationSensor>(site, application);
}

void AudienceApplicationSensor::commit(const base::Value& dictionary) {
    // Any non-empty text passes, not just the event constants. The check comes first, so a refused
    // dictionary is neither stored nor logged.
    auto action = dictionary[kActionKey].string();
    if (!action || action->empty())
        throw MeasurementException("InvalidArgument", std::string("no event under \"") + kActionKey + "\"");
    // The deep copy keeps later changes by the caller out of the committed history.
    auto copy = dictionary.deepCopy();
    committed_.push_back(copy);
    MeasurementLog::record("audience-application", "commit", copy);
}

}  // namespace analytics
