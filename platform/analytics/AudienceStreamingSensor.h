#pragma once

#include "analytics/StreamAdapter.h"

#include "base/RunLoop.h"
#include "base/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace analytics {

// One measured stream: from the sensor's track until it is stopped. While
// it runs it asks its adapter where the player is, at the start and then
// every sample interval of the run loop's clock.
class AudienceStream : public std::enable_shared_from_this<AudienceStream> {
public:
    struct Sample {
        double time;
        std::int64_t position;
        std::int64_t duration;
    };

    AudienceStream(std::weak_ptr<StreamAdapter> adapter, base::Value attributes);
    ~AudienceStream();

    void stop();
    bool isStopped() const { return stopped_; }
    const base::Value& attributes() const { return attributes_; }
    const std::vector<Sample>& samples() const { return samples_; }

private:
    friend class AudienceStreamingSensor;
    void begin(double sampleInterval);
    void sample();

    std::weak_ptr<StreamAdapter> adapter_;
    base::Value attributes_;
    std::vector<Sample> samples_;
    std::shared_ptr<base::Timer> timer_;
    bool stopped_ = false;
};

// The audience-measurement client's streaming sensor for a site and an
// application name. Unloading ends its session: every stream stops.
class AudienceStreamingSensor {
public:
    static constexpr double kSampleInterval = 10.0;

    // Throws MeasurementException for an empty site or application name.
    static std::shared_ptr<AudienceStreamingSensor> sensorWithSite(const std::string& site,
                                                                   const std::string& application);
    AudienceStreamingSensor(std::string site, std::string application);

    // Starts measuring a stream with the attributes (a dictionary of texts
    // that must name the stream under "stream"); the adapter is held
    // weakly. Throws MeasurementException without an adapter or a name.
    std::shared_ptr<AudienceStream> track(const std::shared_ptr<StreamAdapter>& adapter, const base::Value& attributes);
    void unload();

    const std::string& site() const { return site_; }
    const std::string& application() const { return application_; }
    const std::vector<std::shared_ptr<AudienceStream>>& streams() const { return streams_; }

private:
    std::string site_;
    std::string application_;
    std::vector<std::shared_ptr<AudienceStream>> streams_;
};

}  // namespace analytics
