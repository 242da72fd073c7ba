/*
 * Runs one measurement session at a time and turns changes of a player's rate into beacons.
 * initialize opens the session, processPlayer observes the player, and reportCompletion or
 * shutdown closes the session and removes the observer. Metadata and beacons stay readable after
 * the end, until the next initialize clears them.
 */
#include "analytics/MediaAnalyticsClient.h"

#include "analytics/MeasurementLog.h"

#include "base/Date.h"
#include "base/Shared.h"
#include "media/Player.h"

namespace analytics {

namespace {
constexpr const char* kKit = "media-analytics";
}

const std::shared_ptr<MediaAnalyticsClient>& MediaAnalyticsClient::shared() {
    static base::SharedSlot<MediaAnalyticsClient> slot;
    return slot.get();
}

MediaAnalyticsClient::~MediaAnalyticsClient() { stopFollowing(); }

void MediaAnalyticsClient::initialize(const std::string& configurationURL) {
    if (session_) endSession("end");
    session_ = true;
    shutDown_ = false;
    configurationURL_ = configurationURL;
    metadata_.clear();
    beacons_.clear();
    MeasurementLog::record(kKit, "initialize", base::Dictionary{{"configurationURL", configurationURL}});
}

void MediaAnalyticsClient::setMetadata(const std::string& key, const base::Value& value) {
    if (!session_) return;
    metadata_.emplace_back(key, value);
    MeasurementLog::record(kKit, "metadata", base::Dictionary{{"key", key}, {"value", value}});
}

void MediaAnalyticsClient::processPlayer(const std::shared_ptr<media::Player>& player) {
    if (!session_ || !player) return;
    // rateToken_ has room for one registration, so the previous observer must go before a new
    // token overwrites it.
    stopFollowing();
    player_ = player;
    lastRate_ = player->rate();
    std::weak_ptr<media::Player> weakPlayer = player;
    std::weak_ptr<MediaAnalyticsClient> weakSelf = weak_from_this();
    // Both ends are captured weakly, so the observer keeps neither the client nor the player
    // alive.
    rateToken_ = player->addObserver("rate", [weakSelf, weakPlayer] {
        auto self = weakSelf.lock();
        auto p = weakPlayer.lock();
        if (!self || !p) return;
        const bool wasPlaying = self->lastRate_ > 0;
        self->lastRate_ = p->rate();
        // Only a change between zero and a positive rate counts: rates of 0, 1, 1.5 and 0 give
        // play at 1, nothing at 1.5 and pause at 0.
        if ((self->lastRate_ > 0) != wasPlaying) self->beacon(self->lastRate_ > 0 ? "play" : "pause");
    });
    MeasurementLog::record(kKit, "processPlayer");
    // A player that already runs will not report a change from zero, so its play beacon is sent
    // here.
    if (lastRate_ > 0) beacon("play");
}

void MediaAnalyticsClient::reportCompletion() {
    if (!session_) return;
    // Sent before endSession, which lets go of the player whose position the beacon reports.
    beacon("complete");
    endSession("end");
}

void MediaAnalyticsClient::shutdown() {
    if (session_) endSession("end");
    shutDown_ = true;
    MeasurementLog::record(kKit, "shutdown");
}

void MediaAnalyticsClient::endSession(const char* event) {
    stopFollowing();
    session_ = false;
    MeasurementLog::record(kKit, event);
}

void MediaAnalyticsClient::stopFollowing() {
    // A token of 0 means that no observer is registered, which makes repeated calls harmless.
    if (auto p = player_.lock(); p && rateToken_) p->removeObserver(rateToken_);
    rateToken_ = 0;
    player_.reset();
}

void MediaAnalyticsClient::beacon(const char* event) {
    double position = 0;
    // Without a living player the beacon is still made, with position 0.
    if (auto p = player_.lock()) position = p->currentTime().seconds();
    beacons_.push_back({base::Date::now().timeIntervalSince1970(), event, position});
    MeasurementLog::record(kKit, "beacon", base::Dictionary{{"event", event}, {"position", position}});
}

}  // namespace analytics
