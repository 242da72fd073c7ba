/*
 * Measures streams by sampling a player adapter on a repeating timer. A sensor's track checks its
 * arguments, creates an AudienceStream and calls begin, which logs the start, takes a first sample
 * and starts the timer that leads back to sample. The sensor shares ownership of its streams until
 * unload stops and drops them, while a stream holds its adapter only weakly.
 */
#include "analytics/AudienceStreamingSensor.h"

#include "analytics/MeasurementException.h"
#include "analytics/MeasurementLog.h"

#include "base/Date.h"

namespace analytics {

namespace {
constexpr const char* kKit = "audience-streaming";
}

AudienceStream::AudienceStream(std::weak_ptr<StreamAdapter> adapter, base::Value attributes)
    : adapter_(std::move(adapter)), attributes_(std::move(attributes)) {}

AudienceStream::~AudienceStream() {
    // The timer's callback captures a bare this, so the timer is cancelled before the object goes
    // away.
    if (timer_) timer_->invalidate();
}

void AudienceStream::begin(double sampleInterval) {
    base::Value details = base::Dictionary{{"attributes", attributes_}};
    // With the adapter already gone, the track record is still written, only without the player
    // entry.
    if (auto adapter = adapter_.lock()) {
        const auto& meta = adapter->getMeta();
        details.set("player", base::Dictionary{{"name", meta.playerName()},
                                               {"version", meta.playerVersion()},
                                               {"width", static_cast<long long>(meta.screenWidth())},
                                               {"height", static_cast<long long>(meta.screenHeight())}});
    }
    MeasurementLog::record(kKit, "track", details);
    sample();
    // weak_from_this works only once a shared_ptr owns the stream, so this cannot move into the
    // constructor; track calls begin after make_shared.
    timer_ = base::Timer::repeating(sampleInterval, weak_from_this(), [this] { sample(); });
}

void AudienceStream::sample() {
    auto adapter = adapter_.lock();
    // Once the adapter is gone, ticks add no sample, yet the stream does not count as stopped
    // until stop is called.
    if (stopped_ || !adapter) return;
    Sample s{base::Date::now().timeIntervalSince1970(), adapter->getPosition(), adapter->getDuration()};
    samples_.push_back(s);
    MeasurementLog::record(kKit, "sample",
                           base::Dictionary{{"stream", attributes_["stream"]},
                                            {"position", static_cast<long long>(s.position)},
                                            {"duration", static_cast<long long>(s.duration)},
                                            {"width", static_cast<long long>(adapter->getWidth())},
                                            {"height", static_cast<long long>(adapter->getHeight())}});
}

void AudienceStream::stop() {
    // A stream stopped by its holder and again by unload logs a single stop.
    if (stopped_) return;
    stopped_ = true;
    if (timer_) timer_->invalidate();
    timer_.reset();
    MeasurementLog::record(kKit, "stop", base::Dictionary{{"stream", attributes_["stream"]}});
}

AudienceStreamingSensor::AudienceStreamingSensor(std::string site, std::string application)
    : site_(std::move(site)), application_(std::move(application)) {}

std::shared_ptr<AudienceStreamingSensor> AudienceStreamingSensor::sensorWithSite(const std::string& site,
                                                                                 const std::string& application) {
    if (site.empty()) throw MeasurementException("InvalidArgument", "the site id is empty");
    if (application.empty()) throw MeasurementException("InvalidArgument", "the application name is empty");
    return std::make_shared<AudienceStreamingSensor>(site, application);
}

std::shared_ptr<AudienceStream> AudienceStreamingSensor::track(const std::shared_ptr<StreamAdapter>& adapter,
                                                               const base::Value& attributes) {
    if (!adapter) throw MeasurementException("InvalidArgument", "no player adapter");
    // Checked before the stream exists, so a refused call leaves nothing in streams_ and no log
    // record.
    auto name = attributes["stream"].string();
    if (!name || name->empty()) throw MeasurementException("InvalidArgument", "the attributes name no stream");
    // The stream gets attributes of its own, so its later sample and stop records carry the name
    // given here.
    base::Value copy = attributes.deepCopy();
    auto stream = std::make_shared<AudienceStream>(adapter, copy);
    streams_.push_back(stream);
    stream->begin(kSampleInterval);
    return stream;
}

void AudienceStreamingSensor::unload() {
    // Whoever called track may still hold a stream, so clearing the list alone would not end its
    // sampling.
    for (auto& s : streams_) s->stop();
    streams_.clear();
    MeasurementLog::record(kKit, "unload");
}

}  // namespace analytics
