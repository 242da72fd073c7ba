#pragma once

#include "base/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace analytics {

// The audience-measurement client's application sensor: it takes the
// application's life-cycle events, each a dictionary with the event under
// the action key.
class AudienceApplicationSensor {
public:
    static constexpr const char* kActionKey = "ac";
    static constexpr const char* kEventStarted = "start";
    static constexpr const char* kEventBackground = "background";
    static constexpr const char* kEventForeground = "foreground";
    static constexpr const char* kEventClosed = "close";

    // Throws MeasurementException for an empty site or application id.
    static std::shared_ptr<AudienceApplicationSensor> sensorWithSite(const std::string& site,
                                                                     const std::string& application);

    // Throws MeasurementException when the dictionary holds no text under
    // the action key.
    void commit(const base::Value& dictionary);
    const std::vector<base::Value>& committed() const { return committed_; }

    const std::string& site() const { return site_; }
    const std::string& application() const { return application_; }

    AudienceApplicationSensor(std::string site, std::string application);

private:
    std::string site_;
    std::string application_;
    std::vector<base::Value> committed_;
};

}  // namespace analytics
