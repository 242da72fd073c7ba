/*
 * Measures one audio stream at a time through the audience client's streaming sensor. A caller
 * first sets up the attributes from a media element, then starts logging, which hands the sensor
 * this object and those attributes and keeps the stream it returns. While measuring, the sensor
 * can ask this object for position, duration and screen size, which are read from the player and
 * device on each call. Stopping clears the attributes, so another start needs a new setup before
 * it.
 */
#include "playback/TNSStreamingLogger.h"

#include "core/MediaElementDO.h"
#include "core/ScoresStatisticsDO.h"
#include "playback/MeasurementIdentifiers.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"

#include "analytics/AudienceStreamingSensor.h"
#include "analytics/MeasurementException.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "base/TextCase.h"
#include "media/Player.h"

#include <cmath>

namespace radio {

namespace {

constexpr const char* kNullText = "<null>";

// An id can be present and still say nothing: an empty text and the literal "<null>" both count as
// missing.
bool isUsableId(const std::optional<std::string>& id) { return id && !id->empty() && *id != kNullText; }

}  // namespace

const std::shared_ptr<TNSStreamingLogger>& TNSStreamingLogger::sharedTNSStreamingLogger() {
    static base::SharedSlot<TNSStreamingLogger> slot;
    return slot.get([] {
        auto logger = std::make_shared<TNSStreamingLogger>();
        logger->initLogger();
        return logger;
    });
}

TNSStreamingLogger::TNSStreamingLogger() {
    base::SystemConsole::log("TNSStreamingLogger::init");
    setPlayerName("iOS Player");
    setPlayerVersion(base::Device::systemVersion());
    const auto bounds = base::Device::mainScreenBounds();
    setScreenWidth(static_cast<std::int64_t>(bounds.width));
    setScreenHeight(static_cast<std::int64_t>(bounds.height));
}

void TNSStreamingLogger::initLogger() {
    // The name has to be settled first, because the sensor is made with it.
    setAppName();
    try {
        logger_ = analytics::AudienceStreamingSensor::sensorWithSite(MeasurementIdentifiers::kStreamingSiteID, appName_);
    } catch (const analytics::MeasurementException& e) {
        base::SystemConsole::log("catching: " + e.name() + ", reason: " + e.reason());
    }
}

void TNSStreamingLogger::setAppName() {
    appName_ = MeasurementIdentifiers::kStreamingApplicationName;
    const base::Value name = base::Bundle::main()->objectForInfoDictionaryKey(kAppNameInfoKey);
    // A bundle entry of "Demo" gives "yox-Demo/ios"; without an entry the default name set above
    // remains.
    if (!name.isAbsent()) appName_ = "yox-" + name.stringValue() + "/ios";
}

bool TNSStreamingLogger::setupStreamingLogger(const std::shared_ptr<MediaElementDO>& element,
                                              const std::optional<std::string>& programID) {
    // The old stream is ended before the new attributes are stored, since stopLogger clears
    // attributes_ and would wipe them if it ran later.
    if (stream_) {
        stopLogger();
        stream_.reset();
    }
    base::Value attributes = base::Value::dictionary();
    auto statistics = element ? element->scoresStatistics() : nullptr;
    const auto streamName = statistics ? statistics->measurementStream() : std::nullopt;
    if (!streamName) {
        base::SystemConsole::log("CAN'T LOG!");
        return false;
    }
    // A stream named "<null>" still counts as set up; it is measured without a "stream" attribute.
    if (*streamName != kNullText) attributes.set("stream", *streamName);
    attributes.set("ct", base::Device::userInterfaceIdiom() == base::Device::Idiom::Pad ? "tablet/app" : "mobile/app");
    // The element needs no null check here, because a stream name can only have come from an
    // existing one.
    const auto elementId = element->elementId();
    // The programme id given by the caller wins over the element's own id. With "ab1" given and an
    // element "cd2", "cq" is "AB1" while currentProgId_ becomes "CD2".
    if (isUsableId(programID)) attributes.set("cq", base::TextCase::uppercased(*programID));
    else if (isUsableId(elementId)) attributes.set("cq", base::TextCase::uppercased(*elementId));
    currentProgId_ = elementId ? std::optional<std::string>(base::TextCase::uppercased(*elementId)) : std::nullopt;
    attributes_ = attributes.deepCopy();
    return true;
}

void TNSStreamingLogger::startLogging() {
    if (!logger_) return;
    // Only a stream the sensor took counts as measured: a refused start
    // leaves isLogging off, so that the next start helper tries again.
    try {
        // shared_from_this works only while a shared_ptr owns this logger, so an instance on the
        // stack cannot start logging.
        stream_ = logger_->track(shared_from_this(), attributes_);
        isLogging_ = true;
    } catch (const analytics::MeasurementException& e) {
        base::SystemConsole::log("catching: " + e.name() + ", reason: " + e.reason());
    }
}

// The stream object itself is kept, so stream() being non-null does not mean that measuring goes
// on; isLogging tells that.
void TNSStreamingLogger::stopLogger() {
    if (stream_) stream_->stop();
    attributes_ = base::Value();
    isLogging_ = false;
}

// Ends the session at the sensor as a whole, while the stream and its attributes stay as they are.
void TNSStreamingLogger::playingSessionFinished() {
    if (logger_) logger_->unload();
    isLogging_ = false;
}

std::int64_t TNSStreamingLogger::getPosition() const {
    auto controller = PlayerContainer::shared()->playerController();
    auto player = controller ? controller->AVPlayer() : nullptr;
    if (!player) return 0;
    const double seconds = player->currentTime().seconds();
    // Converting NaN or infinity to an integer has no defined result, so such a time counts as 0.
    // Positions round to the nearest second, 12.6 to 13, whereas durations round down, 12.6 to 12.
    return std::isfinite(seconds) ? static_cast<std::int64_t>(std::llround(seconds)) : 0;
}

std::int64_t TNSStreamingLogger::getDuration() const {
    auto facade = PlayerInterface::shared();
    // A channel is reported with length 0, whatever duration the player would give.
    if (facade->isPlayingChannel()) return 0;
    const double duration = facade->currentItemDuration();
    return std::isfinite(duration) ? static_cast<std::int64_t>(std::floor(duration)) : 0;
}

std::int64_t TNSStreamingLogger::getWidth() const {
    return static_cast<std::int64_t>(base::Device::mainScreenBounds().width);
}

std::int64_t TNSStreamingLogger::getHeight() const {
    return static_cast<std::int64_t>(base::Device::mainScreenBounds().height);
}

}  // namespace radio
