/*
 * Passes a session's media commands to the receiver and keeps the status that comes back. Commands
 * go out through connectedReceiver, which yields nothing once the session is disconnected or the
 * receiver is gone. Statuses come in through receive, which stores the latest and then tells the
 * listeners. Between reports the position is extrapolated from that stored status, without asking
 * the receiver.
 */
#include "cast/RemoteMediaClient.h"

#include "cast/Receiver.h"

#include "base/RunLoop.h"

#include <algorithm>

namespace cast {

RemoteMediaClient::RemoteMediaClient(std::weak_ptr<Receiver> receiver) : receiver_(std::move(receiver)) {}

void RemoteMediaClient::addListener(const std::shared_ptr<RemoteMediaClientListener>& listener) {
    if (!listener) return;
    // An expired entry with the same address is not a duplicate: a new listener can be allocated
    // where a dead one stood.
    for (auto& e : listeners_)
        if (e.identity == listener.get() && !e.listener.expired()) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.listener.expired(); });
    listeners_.push_back({listener.get(), listener});
}

void RemoteMediaClient::removeListener(const RemoteMediaClientListener* listener) {
    std::erase_if(listeners_, [listener](const Entry& e) { return e.identity == listener || e.listener.expired(); });
}

std::size_t RemoteMediaClient::listenerCount() const {
    return std::count_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return !e.listener.expired(); });
}

std::shared_ptr<Receiver> RemoteMediaClient::connectedReceiver() const {
    return connected_ ? receiver_.lock() : nullptr;
}

void RemoteMediaClient::loadMedia(std::shared_ptr<const MediaInformation> media, bool autoplay) {
    if (auto r = connectedReceiver()) r->load(std::move(media), autoplay, std::nullopt);
}

void RemoteMediaClient::loadMedia(std::shared_ptr<const MediaInformation> media, bool autoplay, double playPosition) {
    if (auto r = connectedReceiver()) r->load(std::move(media), autoplay, playPosition);
}

void RemoteMediaClient::seekToTimeInterval(double position) {
    if (auto r = connectedReceiver()) r->seek(position);
}

void RemoteMediaClient::play() {
    if (auto r = connectedReceiver()) r->play();
}

void RemoteMediaClient::pause() {
    if (auto r = connectedReceiver()) r->pause();
}

void RemoteMediaClient::stop() {
    if (auto r = connectedReceiver()) r->stop();
}

void RemoteMediaClient::setStreamMuted(bool muted) {
    if (auto r = connectedReceiver()) r->setMuted(muted);
}

// The reported position is moved on by the time since the report. Reported at 10 while playing at
// rate 1, an item is at 13 three seconds later; a live stream paused at 10 is at 7, since its
// window moves on without it. A duration of 0 or less sets no upper bound.
double RemoteMediaClient::approximateStreamPosition() const {
    if (!status_ || !status_->mediaInformation) return status_ ? status_->streamPosition : 0.0;
    const double elapsed = base::RunLoop::main().now() - status_->reportTime;
    const double duration = status_->mediaInformation->streamDuration();
    const bool live = status_->mediaInformation->streamType() == MediaStreamType::Live;
    double p = status_->streamPosition;
    if (status_->playerState == MediaPlayerState::Playing && !live) p += elapsed * status_->playbackRate;
    if (status_->playerState == MediaPlayerState::Paused && live) p -= elapsed;
    p = std::max(p, 0.0);
    return duration > 0 ? std::min(p, duration) : p;
}

void RemoteMediaClient::receive(const std::shared_ptr<const MediaStatus>& status) {
    if (!connected_) return;
    // Worked out before status_ is overwritten, as it compares the two. After a status without
    // media, the next item counts as new even under the same mediaSessionID.
    const bool newItem = status && status->mediaInformation &&
                         (!status_ || !status_->mediaInformation || status_->mediaSessionID != status->mediaSessionID);
    status_ = status;
    // A listener may add or remove listeners while it is called, which would invalidate iterators
    // into listeners_, so the loops run over a copy.
    std::vector<Entry> listeners = listeners_;
    if (newItem) {
        for (auto& e : listeners)
            if (auto l = e.listener.lock()) l->didUpdateMediaMetadata(*this, status->mediaInformation->metadata());
    }
    for (auto& e : listeners)
        if (auto l = e.listener.lock()) l->didUpdateMediaStatus(*this, status);
}

void RemoteMediaClient::disconnect() {
    if (!connected_) return;
    connected_ = false;
    if (auto r = receiver_.lock()) r->detach(this);
}

}  // namespace cast
