#pragma once

#include "base/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace media {
class Player;
}

namespace analytics {

// The media-analytics beacon client. A session begins when the client is
// initialised with a configuration URL; it takes metadata by key, follows
// the player it is given to process (its play and pause moments), and ends
// when completion is reported or the client shuts down.
class MediaAnalyticsClient : public std::enable_shared_from_this<MediaAnalyticsClient> {
public:
    struct Beacon {
        double time;
        std::string event;  // "play", "pause", "complete"
        double position;    // seconds of the processed player
    };

    static const std::shared_ptr<MediaAnalyticsClient>& shared();
    ~MediaAnalyticsClient();

    // Ends a session that still runs, then begins a new one.
    void initialize(const std::string& configurationURL);
    // Ignored outside a session.
    void setMetadata(const std::string& key, const base::Value& value);
    // The player is held weakly; ignored outside a session.
    void processPlayer(const std::shared_ptr<media::Player>& player);
    void reportCompletion();
    void shutdown();

    bool hasSession() const { return session_; }
    bool isShutDown() const { return shutDown_; }
    const std::optional<std::string>& configurationURL() const { return configurationURL_; }
    // The metadata of the current (or last) session, in the order given.
    const std::vector<std::pair<std::string, base::Value>>& metadata() const { return metadata_; }
    const std::vector<Beacon>& beacons() const { return beacons_; }

private:
    void endSession(const char* event);
    void stopFollowing();
    void beacon(const char* event);

    bool session_ = false;
    bool shutDown_ = false;
    std::optional<std::string> configurationURL_;
    std::vector<std::pair<std::string, base::Value>> metadata_;
    std::vector<Beacon> beacons_;
    std::weak_ptr<media::Player> player_;
    std::uint64_t rateToken_ = 0;
    float lastRate_ = 0;
};

}  // namespace analytics
