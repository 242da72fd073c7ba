#pragma once

#include "cast/Device.h"
#include "cast/MediaInformation.h"
#include "cast/MediaStatus.h"

#include "base/RunLoop.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cast {

class RemoteMediaClient;

// The receiver application running on a cast device, modelled in process.
// It loads, plays, pauses and seeks on the run loop's clock, and reports its
// status to the senders connected to it at every change and every
// kStatusInterval while media is loaded. A position counts seconds from the
// start of the item; for a live stream, from the start of the window of
// streamDuration seconds that ends at the live edge: it stays put while the
// stream plays, falls while it is paused, and "liveProgress" gives it in
// percent of the window.
class Receiver : public std::enable_shared_from_this<Receiver> {
public:
    static constexpr double kStatusInterval = 5.0;

    // What the receiver was asked to do, in order (tests and the console).
    struct Command {
        std::string name;  // "load", "play", "pause", "seek", "stop", "mute", "unmute"
        std::optional<std::string> contentID;
        std::optional<double> position;
        bool autoplay = false;
    };

    explicit Receiver(std::shared_ptr<Device> device);
    ~Receiver();

    const std::shared_ptr<Device>& device() const { return device_; }
    // The receiver application that runs, "" when none.
    const std::string& applicationID() const { return applicationID_; }

    const std::shared_ptr<const MediaInformation>& media() const { return media_; }
    MediaPlayerState playerState() const { return state_; }
    double position() const;
    double liveProgress() const;
    bool isMuted() const { return muted_; }
    std::shared_ptr<const MediaStatus> status() const;
    const std::vector<Command>& commands() const { return commands_; }

    // Commands from a connected sender, or from another sender or the
    // receiver's own remote. Without a running application they do nothing.
    void load(std::shared_ptr<const MediaInformation> media, bool autoplay, std::optional<double> position);
    void play();
    void pause();
    void seek(double position);
    void stop();
    void setMuted(bool muted);

private:
    friend class SessionManager;
    friend class CastSimulation;
    friend class RemoteMediaClient;

    void launch(const std::string& applicationID);
    void quit();
    void attach(const std::shared_ptr<RemoteMediaClient>& client);
    void detach(const RemoteMediaClient* client);
    void report();
    void reportTo(const std::shared_ptr<RemoteMediaClient>& client);

    void setAnchor(double position);
    void setState(MediaPlayerState state);
    void finishLoading(long long mediaSessionID);
    void reachEnd();
    void cancelTimers();
    void scheduleTimers();
    double clamp(double position) const;
    bool isLive() const;

    std::shared_ptr<Device> device_;
    std::string applicationID_;
    std::shared_ptr<const MediaInformation> media_;
    MediaPlayerState state_ = MediaPlayerState::Idle;
    MediaIdleReason idleReason_ = MediaIdleReason::None;
    double anchorPosition_ = 0;
    double anchorTime_ = 0;
    bool autoplay_ = true;
    bool muted_ = false;
    long long mediaSessionID_ = 0;
    std::vector<Command> commands_;
    std::vector<std::weak_ptr<RemoteMediaClient>> clients_;
    base::TaskHandle loadTask_;
    base::TaskHandle endTask_;
    std::shared_ptr<base::Timer> statusTimer_;
};

}  // namespace cast
