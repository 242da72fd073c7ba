#pragma once

#include "cast/MediaInformation.h"
#include "cast/MediaStatus.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace cast {

class Receiver;
class RemoteMediaClient;

// Hears what a receiver reports. Both calls come on the main loop, after
// the command that caused them has returned.
class RemoteMediaClientListener {
public:
    virtual ~RemoteMediaClientListener() = default;
    // The status may be none.
    virtual void didUpdateMediaStatus(RemoteMediaClient& client, const std::shared_ptr<const MediaStatus>& status) {}
    // When the receiver reports an item it did not report before.
    virtual void didUpdateMediaMetadata(RemoteMediaClient& client,
                                        const std::shared_ptr<const MediaMetadata>& metadata) {}
};

// A session's control of the receiver's media. Commands reach the receiver
// only while the session is connected; afterwards they do nothing.
class RemoteMediaClient : public std::enable_shared_from_this<RemoteMediaClient> {
public:
    explicit RemoteMediaClient(std::weak_ptr<Receiver> receiver);

    // Listeners are held weakly; adding one twice adds it once.
    void addListener(const std::shared_ptr<RemoteMediaClientListener>& listener);
    void removeListener(const RemoteMediaClientListener* listener);
    std::size_t listenerCount() const;
    bool isConnected() const { return connected_; }

    void loadMedia(std::shared_ptr<const MediaInformation> media, bool autoplay);
    void loadMedia(std::shared_ptr<const MediaInformation> media, bool autoplay, double playPosition);
    void seekToTimeInterval(double position);
    void play();
    void pause();
    void stop();
    void setStreamMuted(bool muted);

    // The receiver's position now, worked out from its last status: 0
    // before the first.
    double approximateStreamPosition() const;
    // The last status the receiver reported, or none.
    const std::shared_ptr<const MediaStatus>& mediaStatus() const { return status_; }

private:
    friend class Receiver;
    friend class SessionManager;
    struct Entry {
        const RemoteMediaClientListener* identity;
        std::weak_ptr<RemoteMediaClientListener> listener;
    };
    void receive(const std::shared_ptr<const MediaStatus>& status);
    void disconnect();
    std::shared_ptr<Receiver> connectedReceiver() const;

    std::weak_ptr<Receiver> receiver_;
    bool connected_ = true;
    std::vector<Entry> listeners_;
    std::shared_ptr<const MediaStatus> status_;
};

}  // namespace cast
