/*
 * Models a receiver's playback without playing anything: commands move it between Loading,
 * Playing, Paused and Idle, and attached clients get status reports through the main run loop. The
 * position is not counted up but derived from an anchor, a position with the time it was taken, so
 * a change of state has to take a new anchor while the old state still holds. Tasks finish a load
 * and end an item, and a timer repeats the report. Commands are recorded even when they are then
 * ignored, and they take effect only after launch has set an application ID.
 */
#include "cast/Receiver.h"

#include "cast/CastSimulation.h"
#include "cast/RemoteMediaClient.h"

#include <algorithm>
#include <limits>

namespace cast {

namespace {
double now() { return base::RunLoop::main().now(); }
}  // namespace

Receiver::Receiver(std::shared_ptr<Device> device) : device_(std::move(device)) {}

Receiver::~Receiver() { cancelTimers(); }

bool Receiver::isLive() const { return media_ && media_->streamType() == MediaStreamType::Live; }

// Limits a position to the item: with a duration of 600, -5 becomes 0 and 700 becomes 600. A
// duration of zero or less sets no upper limit.
double Receiver::clamp(double position) const {
    if (!media_) return 0;
    const double duration = media_->streamDuration();
    position = std::max(position, 0.0);
    return duration > 0 ? std::min(position, duration) : position;
}

// A playing item moves on from its anchor. A playing live stream keeps its place, since the window
// moves along with it, while a paused one slides back: paused at 120 in a window of 120 seconds,
// it is at 90 after 30 seconds, a liveProgress of 75. Other states return the anchor itself.
double Receiver::position() const {
    if (!media_) return 0;
    const double elapsed = now() - anchorTime_;
    if (state_ == MediaPlayerState::Playing) return isLive() ? anchorPosition_ : clamp(anchorPosition_ + elapsed);
    if (state_ == MediaPlayerState::Paused && isLive()) return clamp(anchorPosition_ - elapsed);
    return anchorPosition_;
}

double Receiver::liveProgress() const {
    if (!isLive()) return 0;
    const double window = media_->streamDuration();
    return window > 0 ? position() / window * 100.0 : 100.0;
}

std::shared_ptr<const MediaStatus> Receiver::status() const {
    auto s = std::make_shared<MediaStatus>();
    s->reportTime = now();
    s->isMuted = muted_;
    s->mediaSessionID = mediaSessionID_;
    // Without media the report still carries the time, the mute state and the session ID; the rest
    // keeps the defaults of MediaStatus.
    if (!media_) return s;
    s->playerState = state_;
    s->idleReason = idleReason_;
    s->streamPosition = position();
    s->playbackRate = state_ == MediaPlayerState::Playing ? 1.0 : 0.0;
    s->queueItemCount = state_ == MediaPlayerState::Idle ? 0 : 1;
    s->mediaInformation = media_;
    if (isLive()) {
        // The receiver adds its place in the live window to what it reports.
        base::Value custom = media_->customData().isDictionary() ? media_->customData().copy() : base::Value::dictionary();
        custom.set("liveProgress", liveProgress());
        s->customData = custom;
        // Only the report gets the extended item. media_ keeps its own custom data, so each report
        // starts from that and not from an earlier liveProgress.
        s->mediaInformation = media_->withCustomData(custom);
    }
    return s;
}

void Receiver::launch(const std::string& applicationID) {
    // Launching the application that already runs leaves its media and timers as they are.
    if (applicationID_ == applicationID) return;
    cancelTimers();
    applicationID_ = applicationID;
    media_.reset();
    state_ = MediaPlayerState::Idle;
    idleReason_ = MediaIdleReason::None;
    anchorPosition_ = 0;
}

void Receiver::quit() {
    cancelTimers();
    applicationID_.clear();
    media_.reset();
    state_ = MediaPlayerState::Idle;
    idleReason_ = MediaIdleReason::None;
    report();
}

void Receiver::attach(const std::shared_ptr<RemoteMediaClient>& client) {
    clients_.push_back(client);
    // Sends the current status to the new client alone, so it need not wait for the next change.
    reportTo(client);
}

void Receiver::detach(const RemoteMediaClient* client) {
    std::erase_if(clients_, [client](const std::weak_ptr<RemoteMediaClient>& c) {
        auto locked = c.lock();
        return !locked || locked.get() == client;
    });
}

void Receiver::reportTo(const std::shared_ptr<RemoteMediaClient>& client) {
    std::weak_ptr<RemoteMediaClient> weak = client;
    // The status is taken now, not when the posted task runs, so the client receives the state at
    // the time of the call.
    auto s = status();
    base::RunLoop::main().post([weak, s] {
        if (auto c = weak.lock()) c->receive(s);
    });
}

void Receiver::report() {
    auto s = status();
    // The task works on its own copy of the list, so a client that attaches or detaches while
    // receiving does not disturb the loop.
    std::vector<std::weak_ptr<RemoteMediaClient>> clients = clients_;
    base::RunLoop::main().post([clients, s] {
        for (auto& weak : clients)
            if (auto c = weak.lock()) c->receive(s);
    });
}

void Receiver::setAnchor(double position) {
    anchorPosition_ = position;
    anchorTime_ = now();
}

void Receiver::setState(MediaPlayerState state) {
    // Must come before state_ changes, because position() depends on the old state. An item
    // playing since position 10 and paused 5 seconds later is anchored at 15; with the order
    // reversed it would fall back to 10.
    setAnchor(position());
    state_ = state;
    cancelTimers();
    scheduleTimers();
}

void Receiver::cancelTimers() {
    loadTask_.cancel();
    endTask_.cancel();
    if (statusTimer_) statusTimer_->invalidate();
    statusTimer_.reset();
}

void Receiver::scheduleTimers() {
    // Only an item with a known length gets an end task: at 450 of 600 seconds it is due in 150.
    // Playing implies that media_ is set, since launch and quit go idle when they drop it.
    if (state_ == MediaPlayerState::Playing && !isLive() && media_->streamDuration() > 0)
        endTask_ = base::RunLoop::main().after(media_->streamDuration() - position(), weak_from_this(),
                                               [this] { reachEnd(); });
    if (state_ == MediaPlayerState::Playing || state_ == MediaPlayerState::Paused)
        statusTimer_ = base::Timer::repeating(kStatusInterval, weak_from_this(), [this] { report(); });
}

void Receiver::load(std::shared_ptr<const MediaInformation> media, bool autoplay, std::optional<double> position) {
    commands_.push_back({"load", media ? media->contentID() : std::nullopt, position, autoplay});
    if (applicationID_.empty() || !media) return;
    cancelTimers();
    media_ = std::move(media);
    ++mediaSessionID_;
    idleReason_ = MediaIdleReason::None;
    autoplay_ = autoplay;
    // Without a position a live stream starts at the live edge, an item at its start.
    setAnchor(clamp(position ? *position : (isLive() ? media_->streamDuration() : 0.0)));
    state_ = MediaPlayerState::Loading;
    report();
    // The ID ties the task to this load, so finishLoading does nothing if another load has since
    // raised mediaSessionID_.
    const long long session = mediaSessionID_;
    loadTask_ = base::RunLoop::main().after(CastSimulation::loadDelay(), weak_from_this(),
                                            [this, session] { finishLoading(session); });
}

void Receiver::finishLoading(long long mediaSessionID) {
    if (mediaSessionID != mediaSessionID_ || state_ != MediaPlayerState::Loading) return;
    // Loading time does not count as playback: position() returns the plain anchor while loading,
    // and setState stamps it with the present time.
    setState(autoplay_ ? MediaPlayerState::Playing : MediaPlayerState::Paused);
    report();
}

void Receiver::reachEnd() {
    if (state_ != MediaPlayerState::Playing) return;
    // Anchored at the exact duration, so the idle item reports its full length even if the task
    // ran slightly late.
    setAnchor(media_->streamDuration());
    state_ = MediaPlayerState::Idle;
    idleReason_ = MediaIdleReason::Finished;
    cancelTimers();
    report();
}

void Receiver::play() {
    commands_.push_back({"play", media_ ? media_->contentID() : std::nullopt, std::nullopt, false});
    if (applicationID_.empty() || !media_) return;
    // While loading, play and pause only change autoplay_; finishLoading reads it to choose the
    // state to enter.
    if (state_ == MediaPlayerState::Loading) {
        autoplay_ = true;
        return;
    }
    if (state_ != MediaPlayerState::Paused) return;
    setState(MediaPlayerState::Playing);
    report();
}

void Receiver::pause() {
    commands_.push_back({"pause", media_ ? media_->contentID() : std::nullopt, std::nullopt, false});
    if (applicationID_.empty() || !media_) return;
    if (state_ == MediaPlayerState::Loading) {
        autoplay_ = false;
        return;
    }
    if (state_ != MediaPlayerState::Playing) return;
    setState(MediaPlayerState::Paused);
    report();
}

void Receiver::seek(double position) {
    commands_.push_back({"seek", media_ ? media_->contentID() : std::nullopt, position, false});
    if (applicationID_.empty() || !media_ || state_ == MediaPlayerState::Idle) return;
    setAnchor(clamp(position));
    // While loading, only the anchor moves. cancelTimers would also cancel the load task, and the
    // item would never leave Loading. Otherwise the end task has to be set again for the new
    // position.
    if (state_ != MediaPlayerState::Loading) {
        cancelTimers();
        scheduleTimers();
    }
    report();
}

void Receiver::stop() {
    commands_.push_back({"stop", media_ ? media_->contentID() : std::nullopt, std::nullopt, false});
    if (applicationID_.empty() || !media_ || state_ == MediaPlayerState::Idle) return;
    // Freezes the position while the old state still applies; Idle then reports this anchor.
    setAnchor(position());
    cancelTimers();
    state_ = MediaPlayerState::Idle;
    idleReason_ = MediaIdleReason::Cancelled;
    report();
}

void Receiver::setMuted(bool muted) {
    commands_.push_back({muted ? "mute" : "unmute", media_ ? media_->contentID() : std::nullopt, std::nullopt, false});
    // Muting needs an application but no media, and a repeated value sends no report.
    if (applicationID_.empty() || muted_ == muted) return;
    muted_ = muted;
    report();
}

}  // namespace cast
