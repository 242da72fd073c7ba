/*
 * Keeps one item's play head, buffer and, for live streams, sliding window in step with the clock,
 * and reports readiness, stalls, the end and failure. With the model renderer it is a small event
 * simulation: nextEventTime() finds the next moment at which something changes, advanceTo()
 * replays what is due in time order, evaluate() derives speed and notifications, and reschedule()
 * arms one timer for the next event. A change such as a new rate or a seek therefore first
 * advances to now under the old state, then alters it, evaluates and reschedules. With the other
 * renderers a StreamPlayback does this work, and the item forwards requests to it and passes its
 * callbacks on to observers and the player.
 */
#include "media/PlayerItem.h"

#include "media/MediaError.h"
#include "media/MediaSimulation.h"
#include "media/Player.h"
#include "media/StreamPlayback.h"

#include "base/NotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace media {

namespace {
// Clock values are near 2e9 seconds, where a double resolves about 2.4e-7 s.
constexpr double kEps = 1e-6;
}  // namespace

// Loading starts here and not in the constructor because assetLoaded() may need
// shared_from_this(), which works only once a shared_ptr owns the item. If the asset's outcome is
// already known, the item is returned ready or failed; otherwise the load callback holds a weak
// pointer, so an item dropped meanwhile is not kept alive.
std::shared_ptr<PlayerItem> PlayerItem::make(std::shared_ptr<URLAsset> asset) {
    auto item = std::make_shared<PlayerItem>(std::move(asset));
    item->renderer_ = AudioOutput::renderer();
    if (!item->asset_) {
        item->status_ = Status::Failed;
        item->error_ = MediaError::make(MediaError::UnsupportedURL, "The item has no asset.");
        return item;
    }
    base::ErrorPtr error;
    auto status = item->asset_->statusOfValueForKey(URLAsset::kPlayableKey, &error);
    if (status == URLAsset::KeyStatus::Loaded || status == URLAsset::KeyStatus::Failed) {
        item->assetLoaded();
    } else {
        std::weak_ptr<PlayerItem> weak = item;
        item->asset_->loadValuesAsynchronously({URLAsset::kPlayableKey}, [weak] {
            if (auto self = weak.lock()) self->assetLoaded();
        });
    }
    return item;
}

PlayerItem::~PlayerItem() { event_.cancel(); }

double PlayerItem::clock() const { return base::Date::now().timeIntervalSince1970(); }

void PlayerItem::assetLoaded() {
    // Only the first outcome counts; a later call must not reset a timeline already in use.
    if (status_ != Status::Unknown) return;
    base::ErrorPtr error;
    asset_->statusOfValueForKey(URLAsset::kPlayableKey, &error);
    if (!asset_->isPlayable()) {
        status_ = Status::Failed;
        error_ = error ? error : MediaError::make(MediaError::NotMedia, "The asset cannot be played.");
        observers_.notify("status");
        changed();
        return;
    }
    switch (asset_->kind()) {
        case URLAsset::Kind::LiveStream: {
            const auto& p = *asset_->mediaPlaylist();
            live_ = true;
            window_ = p.totalDuration();
            step_ = p.targetDuration() > 0 ? p.targetDuration() : 10;
            // The hold-back cannot exceed the playlist. With a target duration of 6 and a playlist
            // of 60 seconds it is 18, so the live edge is at 42; with a playlist of 12 it is 12,
            // and the edge falls on the window's start.
            holdBack_ = std::min(kLiveHoldBackTargetDurations * step_, window_);
            // Window steps are counted from the moment the asset was loaded, not from when a
            // player takes the item, so an item attached late can work out how many steps it has
            // missed.
            origin_ = asset_->loadedDate().timeIntervalSince1970();
            piece_ = step_;
            position_ = liveEdge();
            break;
        }
        case URLAsset::Kind::OnDemandStream: {
            const auto& p = *asset_->mediaPlaylist();
            hasEnd_ = true;
            duration_ = asset_->duration().seconds();
            piece_ = p.targetDuration() > 0 ? p.targetDuration() : 10;
            // Each start is the sum of the durations before it: segments of 6, 6 and 4 seconds
            // give 0, 6 and 12. The end of the last one is not a boundary.
            double start = 0;
            for (const auto& s : p.segments()) {
                boundaries_.push_back(start);
                start += s.duration;
            }
            break;
        }
        default: {
            Time d = asset_->duration();
            // Without a numeric duration the item has no end: loading goes on without limit and
            // the end is never reported.
            hasEnd_ = d.isNumeric();
            duration_ = hasEnd_ ? d.seconds() : 0;
            piece_ = kAudioFilePieceSeconds;
            break;
        }
    }
    loadedStart_ = loadedEnd_ = position_;
    // Rendering must be set up before the status turns ready, since observers of the status may
    // use the item at once. On failure startRendering() has already set the status and told
    // observers.
    if (renderer_ != AudioOutput::Renderer::Model && !startRendering()) return;
    status_ = Status::ReadyToPlay;
    anchor_ = clock();
    observers_.notify("status");
    observers_.notify("duration");
    // A player may have attached the item before its asset was loaded. attach() could then only
    // note the player and the rate, so the rest of its work is done here.
    if (attached_ && stream_) {
        stream_->setRate(rate_);
        stream_->setActive(true);
    } else if (attached_) {
        catchUpWindow(anchor_);
        // The first start of a live item goes to the edge as it is after the catch-up. With steps
        // of 6, a playlist of 60 and 20 seconds since loading, the window has moved 3 steps to 18
        // and the edge is 60, not 42.
        if (live_ && !started_) {
            position_ = liveEdge();
            loadedStart_ = loadedEnd_ = position_;
        }
        started_ = true;
        schedulePiece(anchor_);
        evaluate();
        reschedule();
    }
    changed();
}

// ---- Reading

double PlayerItem::liveEdge() const { return std::max(windowStart(), playlistEnd() - holdBack_); }

double PlayerItem::dataEnd() const {
    if (live_) return playlistEnd();
    return hasEnd_ ? duration_ : kInfinity;
}

bool PlayerItem::windowMoves() const {
    return live_ && attached_ && isReady() && (rate_ > 0 || networkWhilePaused_);
}

double PlayerItem::positionAt(double now) const {
    // Reading the position changes no state. From position 10 at clock 100 and speed 1, clock 104
    // gives 14, or 12 if the media is loaded only up to 12.
    if (speed_ <= 0 || now <= anchor_) return position_;
    return std::min(position_ + speed_ * (now - anchor_), headLimit());
}

Time PlayerItem::duration() const {
    // A failed item reports an indefinite duration again, even if it was ready before.
    if (status_ != Status::ReadyToPlay || live_ || !hasEnd_) return Time::indefinite();
    return asset_->duration();
}

Time PlayerItem::currentTime() const {
    if (stream_) return Time::withSeconds(stream_->position(), URLAsset::kTimescale);
    return Time::withSeconds(positionAt(clock()), URLAsset::kTimescale);
}

std::vector<TimeRange> PlayerItem::seekableTimeRanges() const {
    if (status_ != Status::ReadyToPlay) return {};
    if (live_ && stream_) {
        double start = stream_->windowStart();
        return {TimeRange::withSeconds(start, stream_->liveEdge() - start, URLAsset::kTimescale)};
    }
    if (live_)
        return {TimeRange::withSeconds(windowStart(), liveEdge() - windowStart(), URLAsset::kTimescale)};
    if (hasEnd_) return {TimeRange{Time::zero(), asset_->duration()}};
    // With no known end, only what has been loaded can be sought, so this range grows as pieces
    // arrive.
    return {TimeRange::withSeconds(0, stream_ ? stream_->loadedEnd() : loadedEnd_, URLAsset::kTimescale)};
}

std::vector<TimeRange> PlayerItem::loadedTimeRanges() const {
    if (stream_) {
        if (status_ != Status::ReadyToPlay || !stream_->hasLoaded()) return {};
        double start = stream_->loadedStart();
        return {TimeRange::withSeconds(start, stream_->loadedEnd() - start, URLAsset::kTimescale)};
    }
    if (status_ != Status::ReadyToPlay || loadedEnd_ <= loadedStart_) return {};
    return {TimeRange::withSeconds(loadedStart_, loadedEnd_ - loadedStart_, URLAsset::kTimescale)};
}

ObservationToken PlayerItem::addObserver(const std::string& keyPath, std::function<void()> callback) {
    return observers_.add(keyPath, std::move(callback));
}

void PlayerItem::removeObserver(ObservationToken token) { observers_.remove(token); }

// ---- The engine: the state stays fixed between events, except for the
// play head moving at speed_; events are taken in time order.

double PlayerItem::nextEventTime() const {
    if (!attached_ || !isReady()) return kInfinity;
    // Infinity here means that no piece is under way, while minus infinity in loadingResumesAt_
    // means that loading is not suspended.
    double t = nextPieceAt_;
    if (loadingResumesAt_ > -kInfinity) t = std::min(t, loadingResumesAt_);
    // Computed from the origin each time, so late timers do not add up to drift: origin 1000, step
    // 6 and 2 steps taken give 1018.
    if (windowMoves()) t = std::min(t, origin_ + static_cast<double>(steps_ + 1) * step_);
    // The moment the head reaches the end of what it can play: from 10 to 20 at speed 2, anchored
    // at 100, that is 105. The speed check also prevents a division by zero.
    if (speed_ > 0) t = std::min(t, anchor_ + (headLimit() - position_) / speed_);
    return t;
}

void PlayerItem::moveHead(double to) {
    if (to <= anchor_) return;
    // The position has to be taken before the anchor moves, because positionAt() measures the
    // elapsed time from the old anchor.
    position_ = positionAt(to);
    anchor_ = to;
}

void PlayerItem::advanceTo(double now) {
    if (processing_) return;  // a change made from inside an event applies at that event's time
    processing_ = true;
    // One late call may cover several events. Each is applied at its own time and followed by
    // evaluate(), so a piece that arrives halfway lets the head move on from then, not from now.
    // The guard bounds the loop should events keep falling due.
    for (int guard = 0; guard < 1000000; ++guard) {
        double at = nextEventTime();
        if (!(at <= now + kEps)) break;
        // An event whose time lies before the anchor is taken at the anchor, since the head cannot
        // move back.
        at = std::max(at, anchor_);
        moveHead(at);
        applyDueEvents(at);
        evaluate();
    }
    moveHead(now);
    processing_ = false;
}

void PlayerItem::applyDueEvents(double at) {
    // Resumed loading comes first so that its first piece is timed from here, and the window moves
    // before a piece is added because the piece is capped by the playlist's new end.
    if (loadingResumesAt_ > -kInfinity && loadingResumesAt_ <= at + kEps) {
        loadingResumesAt_ = -kInfinity;
        schedulePiece(at);
    }
    bool stepped = false;
    while (windowMoves() && origin_ + static_cast<double>(steps_ + 1) * step_ <= at + kEps) {
        ++steps_;
        stepped = true;
    }
    if (stepped) {
        applyWindow();
        // Loading stops once the newest media is in, and a window step brings more to fetch. A
        // piece already under way keeps its time; scheduling it again would delay it.
        if (nextPieceAt_ == kInfinity) schedulePiece(at);
    }
    if (nextPieceAt_ <= at + kEps) {
        // The last piece may be short: with 20 seconds loaded, pieces of 10 and a duration of 24,
        // the buffer ends at 24.
        loadedEnd_ = std::min(loadedEnd_ + piece_, dataEnd());
        nextPieceAt_ = kInfinity;
        schedulePiece(at);
        notifyLoaded();
    }
}

void PlayerItem::catchUpWindow(double now) {
    if (!windowMoves()) return;
    // Jumps over all missed steps at once: 20 seconds after the origin with steps of 6 gives 3.
    // The small addition keeps a time that rounding put just under a boundary from losing a step.
    auto due = static_cast<long long>(std::floor((now - origin_) / step_ + 1e-9));
    if (due <= steps_) return;
    steps_ = due;
    applyWindow();
}

// The window moved on: what fell out of it is gone.
void PlayerItem::applyWindow() {
    double start = windowStart();
    bool loadedChanged = false;
    // A head the window has overtaken is carried to its start. With a start of 12, a head at 5 and
    // a buffer of 0 to 30 become 12 and 12 to 30; a buffer of 0 to 10 becomes empty at 12.
    if (position_ < start) position_ = start;
    if (loadedEnd_ < start) {
        loadedStart_ = loadedEnd_ = start;
        loadedChanged = true;
    } else if (loadedStart_ < start) {
        loadedStart_ = start;
        loadedChanged = true;
    }
    if (loadedChanged) notifyLoaded();
}

void PlayerItem::schedulePiece(double now) {
    double rate = MediaSimulation::loadRate();
    // Replaces any pending arrival and times a whole piece from now: 10 seconds of media at rate 4
    // arrive after 2.5 seconds. A rate of 0 schedules nothing and is never divided by.
    bool loads = attached_ && isReady() && loadingResumesAt_ == -kInfinity && rate > 0 &&
                 loadedEnd_ < dataEnd() - kEps;
    nextPieceAt_ = loads ? now + piece_ / rate : kInfinity;
}

// Buffer state, the end, stalls and the speed, after any change.
void PlayerItem::evaluate() {
    bool atEnd = !live_ && hasEnd_ && position_ >= duration_ - kEps;
    // Snapping removes the rounding error, so the reported time is exactly the duration.
    if (atEnd) position_ = duration_;
    // At the end the loaded media also stops at the head, but that is completion and must not
    // count as running dry.
    bool empty = !atEnd && loadedEnd_ <= position_ + kEps;
    if (empty != bufferEmpty_) {
        bufferEmpty_ = empty;
        // New media arms the stall report again, so each time the buffer runs dry can be posted
        // once.
        if (!empty) stallPosted_ = false;
        observers_.notify("playbackBufferEmpty");
    }
    bool wantsToPlay = attached_ && isReady() && rate_ > 0;
    speed_ = (wantsToPlay && position_ < headLimit() - kEps) ? rate_ : 0;
    if (speed_ > 0) hasPlayed_ = true;
    if (!wantsToPlay || speed_ > 0) return;
    if (atEnd) {
        if (endPosted_) return;
        // The flag is set before posting, so a handler that leads back here cannot post the end
        // twice. A seek or a resumed rate clears it.
        endPosted_ = true;
        post(DidPlayToEndTimeNotification);
        if (auto p = player_.lock()) p->itemDidPlayToEnd();
    } else if (empty && hasPlayed_ && !stallPosted_) {
        stallPosted_ = true;
        post(PlaybackStalledNotification);
    }
}

void PlayerItem::reschedule() {
    // The old timer goes first, so at most one is armed. With no event ahead none is, and the item
    // rests until the next change.
    event_.cancel();
    double at = nextEventTime();
    if (at == kInfinity) return;
    // The timer's task is held by the item, so it refers back weakly and does nothing if the item
    // is gone.
    std::weak_ptr<PlayerItem> weak = std::static_pointer_cast<PlayerItem>(shared_from_this());
    event_ = base::RunLoop::main().after(std::max(0.0, at - clock()), [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->advanceTo(self->clock());
        self->reschedule();
        self->changed();
    });
}

void PlayerItem::changed() {
    if (auto p = player_.lock()) p->itemChanged();
}

void PlayerItem::notifyLoaded() { observers_.notify("loadedTimeRanges"); }

void PlayerItem::post(const char* name, base::Value userInfo) {
    base::NotificationCenter::defaultCenter()->post(name, shared_from_this(), std::move(userInfo));
}

// ---- Changes from the player and from outside

void PlayerItem::attach(const std::shared_ptr<Player>& player, float rate) {
    double now = clock();
    player_ = player;
    attached_ = true;
    rate_ = rate;
    if (stream_) {
        if (isReady()) {
            stream_->setRate(rate_);
            stream_->setActive(true);
        }
        return;
    }
    // Time spent outside a player must not count. With the old anchor, the head would jump by the
    // whole gap as soon as evaluate() sets a speed.
    anchor_ = now;
    if (isReady()) {
        catchUpWindow(now);
        // Only the first start goes to the live edge; an item that comes back keeps its place
        // unless the window has passed it.
        if (live_ && !started_) {
            position_ = liveEdge();
            loadedStart_ = loadedEnd_ = position_;
        }
        started_ = true;
        if (rate_ > 0 && !live_ && hasEnd_ && position_ >= duration_ - kEps) endPosted_ = false;
        schedulePiece(now);
        evaluate();
    }
    reschedule();
}

void PlayerItem::detach() {
    if (stream_) {
        stream_->setActive(false);
        stream_->setRate(0);
        attached_ = false;
        rate_ = 0;
        speed_ = 0;
        player_.reset();
        return;
    }
    // Must run while the item is still attached, since a detached item has no events. It fixes the
    // head where playback really got to.
    advanceTo(clock());
    attached_ = false;
    rate_ = 0;
    speed_ = 0;
    nextPieceAt_ = kInfinity;
    event_.cancel();
    player_.reset();
}

void PlayerItem::setRate(float rate) {
    if (stream_) {
        rate_ = rate;
        if (isReady()) stream_->setRate(rate);
        return;
    }
    double now = clock();
    // The time up to now is settled at the old rate: 4 seconds at 1 followed by a change to 2 move
    // the head by 4, not 8.
    advanceTo(now);
    bool resumed = rate_ <= 0 && rate > 0;
    rate_ = rate;
    if (isReady()) {
        // Has to follow the new rate, because a paused window may move only once the rate is above
        // 0.
        catchUpWindow(now);
        if (resumed) endPosted_ = false;  // playing again at the end ends again
        evaluate();
    }
    reschedule();
}

void PlayerItem::setCanUseNetworkResourcesForLiveStreamingWhilePaused(bool can) {
    if (stream_) {
        networkWhilePaused_ = can;
        stream_->setNetworkWhilePaused(can);
        return;
    }
    double now = clock();
    advanceTo(now);
    networkWhilePaused_ = can;
    // Allowing the network during a pause brings a frozen window up to the present at once; the
    // advance above used the old setting.
    catchUpWindow(now);
    reschedule();
}

double PlayerItem::landing(double t, const std::vector<double>& starts, double hi, double toleranceBefore,
                           double toleranceAfter) {
    // The starts must be in ascending order. The start before the target wins even if the next one
    // is nearer: with 0, 6, 12 and a target of 8, a tolerance of 2 before gives 6; 1 before and 4
    // after give 12; 1 on both sides leaves 8.
    auto after = std::upper_bound(starts.begin(), starts.end(), t + kEps);
    if (after != starts.begin() && t - *(after - 1) <= toleranceBefore) return *(after - 1);
    if (after != starts.end() && *after - t <= toleranceAfter && *after <= hi) return *after;
    return t;
}

double PlayerItem::seekTo(double target, double toleranceBefore, double toleranceAfter) {
    if (stream_) {
        if (!isReady()) return stream_->position();
        double lo = live_ ? stream_->windowStart() : 0;
        double hi = live_ ? stream_->liveEdge() : (hasEnd_ ? duration_ : kInfinity);
        double t = std::isnan(target) ? lo : std::clamp(target, lo, hi);
        double to = t;
        if (toleranceBefore > 0 || toleranceAfter > 0) {
            auto starts = stream_->segmentStarts();
            to = landing(t, starts, hi, toleranceBefore, toleranceAfter);
        }
        stream_->seekTo(to);
        return to;
    }
    double now = clock();
    advanceTo(now);
    if (!isReady()) return position_;
    double lo = live_ ? windowStart() : 0;
    double hi = live_ ? liveEdge() : (hasEnd_ ? duration_ : kInfinity);
    // NaN is handled apart because clamp would let it through, and it would then spoil every later
    // position.
    double t = std::isnan(target) ? lo : std::clamp(target, lo, hi);
    double landing = t;
    if (toleranceBefore > 0 || toleranceAfter > 0) {
        // The segment starts around the target; live windows hold segments
        // of one target duration from their start.
        std::vector<double> starts;
        if (live_) {
            for (double b = windowStart(); b <= hi + kEps; b += step_) starts.push_back(b);
        } else {
            starts = boundaries_;
        }
        // The class name is needed because the local variable of the same name hides the function.
        landing = PlayerItem::landing(t, starts, hi, toleranceBefore, toleranceAfter);
    }
    position_ = landing;
    anchor_ = now;
    endPosted_ = false;
    stallPosted_ = false;
    hasPlayed_ = false;
    // A target inside the buffer keeps it; one outside drops it and loads afresh from there. With
    // 0 to 30 loaded, a seek to 20 keeps all of it, while a seek to 50 leaves an empty buffer at
    // 50.
    if (landing < loadedStart_ - kEps || landing > loadedEnd_ + kEps) {
        loadedStart_ = loadedEnd_ = landing;
        notifyLoaded();
        schedulePiece(now);
    }
    evaluate();
    reschedule();
    return landing;
}

void PlayerItem::loadRateChanged() {
    if (stream_) return;  // the real media arrives as fast as it does
    double now = clock();
    advanceTo(now);
    // The piece under way starts over at the new rate. During a simulated stall nothing is
    // scheduled, as the end of the stall does that itself.
    if (loadingResumesAt_ == -kInfinity) schedulePiece(now);
    reschedule();
    changed();
}

void PlayerItem::simulateStall(double seconds) {
    if (stream_) {
        if (isReady()) stream_->suspendLoading(seconds);
        return;
    }
    double now = clock();
    advanceTo(now);
    if (!isReady()) return;
    // Media behind the head stays: 0 to 30 with the head at 12 becomes 0 to 12. A stall of 5
    // seconds from clock 1000 ends at 1005, and at load rate 5 a piece of 10 arrives at 1007.
    loadedEnd_ = std::max(loadedStart_, std::min(loadedEnd_, position_));
    if (loadedStart_ > position_) loadedStart_ = loadedEnd_ = position_;
    loadingResumesAt_ = now + std::max(0.0, seconds);
    nextPieceAt_ = kInfinity;
    notifyLoaded();
    evaluate();
    // If the item was playing, evaluate() has just posted the stall. This covers a paused item or
    // one that has not played since its last seek.
    if (!stallPosted_) {
        stallPosted_ = true;
        post(PlaybackStalledNotification);
    }
    reschedule();
    changed();
}

void PlayerItem::simulateFailure(base::ErrorPtr error) {
    if (!stream_) advanceTo(clock());
    failToPlay(std::move(error));
}

void PlayerItem::failToPlay(base::ErrorPtr error) {
    // Failure is final and reported once; an item that never became ready does not pass through
    // here.
    if (failed_ || status_ != Status::ReadyToPlay) return;
    if (!error) error = MediaError::make(MediaError::PlaybackFailed, "The item failed to play to its end.");
    if (stream_) stream_->stop();
    failed_ = true;
    error_ = error;
    status_ = Status::Failed;
    speed_ = 0;
    nextPieceAt_ = kInfinity;
    event_.cancel();
    base::Value info = base::Value::dictionary();
    base::Value e = base::Value::dictionary();
    e.set("domain", error->domain());
    e.set("code", error->code());
    e.set("description", error->localizedDescription());
    info.set(kFailedToPlayToEndTimeErrorKey, e);
    observers_.notify("status");
    // The player stops before anyone hears of the failure.
    if (auto p = player_.lock()) p->itemDidFail();
    post(FailedToPlayToEndTimeNotification, info);
    changed();
}

// ---- The renderers

bool PlayerItem::startRendering() {
    base::ErrorPtr error;
    auto sink = renderer_ == AudioOutput::Renderer::System ? AudioPipeline::Sink::System : AudioPipeline::Sink::Silent;
    stream_ = StreamPlayback::make(asset_, sink, &error);
    if (!stream_) {
        status_ = Status::Failed;
        error_ = error;
        observers_.notify("status");
        changed();
        return false;
    }
    // The item owns the stream and the stream holds these callbacks, so strong pointers would form
    // a cycle and neither would be freed.
    std::weak_ptr<PlayerItem> weak = std::static_pointer_cast<PlayerItem>(shared_from_this());
    stream_->on_change = [weak](unsigned changes) {
        if (auto self = weak.lock()) self->streamChanged(changes);
    };
    stream_->on_stall = [weak] {
        if (auto self = weak.lock()) self->post(PlaybackStalledNotification);
    };
    stream_->on_end = [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->post(DidPlayToEndTimeNotification);
        if (auto p = self->player_.lock()) p->itemDidPlayToEnd();
    };
    stream_->on_failure = [weak](base::ErrorPtr e) {
        if (auto self = weak.lock()) self->failToPlay(std::move(e));
    };
    // The setting may have been changed before the stream existed, so it is handed over now.
    stream_->setNetworkWhilePaused(networkWhilePaused_);
    position_ = stream_->position();
    return true;
}

void PlayerItem::streamChanged(unsigned changes) {
    speed_ = stream_->speed();
    if (speed_ > 0) hasPlayed_ = true;
    if (changes & StreamPlayback::Loaded) notifyLoaded();
    // Compared with the item's own copy, so observers hear only of a real change.
    if ((changes & StreamPlayback::BufferEmpty) && bufferEmpty_ != stream_->isBufferEmpty()) {
        bufferEmpty_ = stream_->isBufferEmpty();
        observers_.notify("playbackBufferEmpty");
    }
    changed();
}

}  // namespace media
