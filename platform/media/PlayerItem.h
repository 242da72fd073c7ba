#pragma once

#include "media/AudioOutput.h"
#include "media/PropertyObservers.h"
#include "media/Time.h"
#include "media/TimeRange.h"
#include "media/URLAsset.h"

#include "base/Error.h"
#include "base/RunLoop.h"
#include "base/Value.h"

#include <limits>
#include <memory>
#include <vector>

namespace media {

class Player;
class StreamPlayback;

// What a player plays: an asset with its own timeline, play head and
// buffer. With the system or the silent renderer (AudioOutput::renderer()
// when the item is made) the media is really fetched, decoded and played:
// the play head is what has been played, the loaded range what has been
// fetched, a stall the media running out; the renderers play at normal
// speed whatever rate above 0 is set. With the model, time moves with the
// run loop's clock while the item is a player's current item and that
// player's rate is above 0:
// - an on-demand item runs from 0 to its duration and stops there;
// - a live item (a playlist without EXT-X-ENDLIST) has an indefinite
//   duration and a seekable window that keeps the playlist's length and
//   moves forward by one target duration each target duration; its end, the
//   live edge, is three target durations before the end of the playlist (the
//   hold-back RFC 8216 asks of players), and playing starts there;
// - media arrives in pieces of one target duration (ten seconds for audio
//   files) at MediaSimulation::loadRate, from the play head on, while the
//   item is current, also while paused; the play head cannot pass the end of
//   the loaded media (nor, live, the newest media of the playlist), and
//   running dry there before the item's end, once it played, is a stall.
// A paused live item keeps its window current only when it may use the
// network while paused; otherwise the window catches up when play resumes.
// An item that fails to play to its end stops its player (rate 0) before
// the failure is posted.
class PlayerItem : public base::Object {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };

    // Posted on the default notification centre with the item as sender.
    static constexpr const char* DidPlayToEndTimeNotification = "PlayerItemDidPlayToEndTimeNotification";
    static constexpr const char* FailedToPlayToEndTimeNotification = "PlayerItemFailedToPlayToEndTimeNotification";
    static constexpr const char* PlaybackStalledNotification = "PlayerItemPlaybackStalledNotification";
    // User info of the failure: {"domain", "code", "description"} of the error.
    static constexpr const char* kFailedToPlayToEndTimeErrorKey = "PlayerItemFailedToPlayToEndTimeErrorKey";

    static constexpr double kLiveHoldBackTargetDurations = 3;
    static constexpr double kAudioFilePieceSeconds = 10;

    // An asset that is not loaded yet is loaded ("playable") by the item.
    static std::shared_ptr<PlayerItem> make(std::shared_ptr<URLAsset> asset);

    const std::shared_ptr<URLAsset>& asset() const { return asset_; }
    Status status() const { return status_; }
    base::ErrorPtr error() const { return error_; }

    Time duration() const;
    Time currentTime() const;
    std::vector<TimeRange> seekableTimeRanges() const;
    std::vector<TimeRange> loadedTimeRanges() const;
    bool isPlaybackBufferEmpty() const { return bufferEmpty_; }
    bool canUseNetworkResourcesForLiveStreamingWhilePaused() const { return networkWhilePaused_; }
    void setCanUseNetworkResourcesForLiveStreamingWhilePaused(bool can);

    // Key paths: "status", "duration", "loadedTimeRanges", "playbackBufferEmpty".
    ObservationToken addObserver(const std::string& keyPath, std::function<void()> callback);
    void removeObserver(ObservationToken token);

    // Test and console control: the data ahead of the play head is lost and
    // nothing arrives for the seconds (a stall is posted); or the item fails
    // to play to its end and stops for good.
    void simulateStall(double seconds);
    void simulateFailure(base::ErrorPtr error);

    std::string className() const override { return "PlayerItem"; }

    explicit PlayerItem(std::shared_ptr<URLAsset> asset) : asset_(std::move(asset)) {}
    ~PlayerItem() override;

private:
    friend class Player;
    friend class MediaSimulation;
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    // Player side.
    void attach(const std::shared_ptr<Player>& player, float rate);
    void detach();
    void setRate(float rate);
    double seekTo(double target, double toleranceBefore, double toleranceAfter);
    float speed() const { return speed_; }
    void loadRateChanged();

    void assetLoaded();
    double clock() const;
    double windowStart() const { return static_cast<double>(steps_) * step_; }
    double playlistEnd() const { return windowStart() + window_; }
    double liveEdge() const;
    double dataEnd() const;
    double headLimit() const { return std::min(loadedEnd_, dataEnd()); }
    bool isReady() const { return status_ == Status::ReadyToPlay && !failed_; }
    bool windowMoves() const;
    double positionAt(double now) const;
    static double landing(double t, const std::vector<double>& starts, double hi, double toleranceBefore,
                          double toleranceAfter);

    void advanceTo(double now);
    double nextEventTime() const;
    void moveHead(double to);
    void applyDueEvents(double at);
    void catchUpWindow(double now);
    void applyWindow();
    void schedulePiece(double now);
    void evaluate();
    void reschedule();
    void changed();
    void notifyLoaded();
    void post(const char* name, base::Value userInfo = {});
    void failToPlay(base::ErrorPtr error);

    // Rendering.
    bool startRendering();
    void streamChanged(unsigned changes);

    std::shared_ptr<URLAsset> asset_;
    Status status_ = Status::Unknown;
    base::ErrorPtr error_;
    PropertyObservers observers_;
    bool networkWhilePaused_ = false;

    // The timeline, from the asset.
    bool live_ = false;
    bool hasEnd_ = false;
    double duration_ = 0;
    double window_ = 0;    // live: the playlist's length
    double step_ = 10;     // live: one target duration
    double holdBack_ = 0;  // live
    double origin_ = 0;    // live: the clock when the playlist was read
    long long steps_ = 0;  // live: how far the window has moved
    std::vector<double> boundaries_;  // segment starts, for seeks with tolerance
    double piece_ = kAudioFilePieceSeconds;

    // The play head: position_ at the clock's anchor_, moving at speed_.
    double position_ = 0;
    double anchor_ = 0;
    float speed_ = 0;
    float rate_ = 0;
    bool started_ = false;

    // The buffer.
    double loadedStart_ = 0;
    double loadedEnd_ = 0;
    double nextPieceAt_ = kInfinity;
    double loadingResumesAt_ = -kInfinity;
    bool bufferEmpty_ = true;
    bool stallPosted_ = false;
    bool hasPlayed_ = false;  // since the last seek: running dry before that is buffering, not a stall
    bool endPosted_ = false;
    bool failed_ = false;

    std::weak_ptr<Player> player_;
    bool attached_ = false;
    base::TaskHandle event_;
    bool processing_ = false;

    AudioOutput::Renderer renderer_ = AudioOutput::Renderer::Model;
    std::shared_ptr<StreamPlayback> stream_;
};

}  // namespace media
