#pragma once

#include "media/Player.h"

#include "net/URL.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace media {
class PlayerItem;
class URLAsset;
}  // namespace media

namespace radio {

class RadioPlayerTimer;

// The local player: one item at a time on the system media player, be it a
// channel's live stream, an on-demand stream, a podcast episode's audio
// file or a downloaded file. It applies the chosen stream quality, checks
// that the asset can play, starts it after a short delay or from an offset
// into its loaded data, follows its position through the time keeper, and
// posts "PLAY_PAUSE_NOTIFICATION" whenever playback starts or stops.
class RadioPlayerController : public std::enable_shared_from_this<RadioPlayerController> {
public:
    // Posted on the default centre with no sender and no user info; it says
    // only that something changed: observers read the state back.
    static constexpr const char* kPlayPauseNotification = "PLAY_PAUSE_NOTIFICATION";
    // An item that starts where it starts plays this long after it is prepared.
    static constexpr double kStartDelay = 1.0;
    // An offset start first checks the buffer this long after preparing,
    static constexpr double kOffsetStartDelay = 2.0;
    // then this often while no data has arrived,
    static constexpr double kOffsetRetryInterval = 0.25;
    // and gives up once it has waited this long since the first check.
    static constexpr double kOffsetWaitLimit = 30.0;

    using UpdateBlock = std::function<void(RadioPlayerController&)>;

    static std::shared_ptr<RadioPlayerController> make();
    RadioPlayerController() = default;
    ~RadioPlayerController();
    RadioPlayerController(const RadioPlayerController&) = delete;
    RadioPlayerController& operator=(const RadioPlayerController&) = delete;

    // Prepares an item and returns at once; the asset loads in the
    // background. The offset is in seconds: 0 the item's start (a live
    // stream: the live edge), negative behind the live edge, positive into
    // an on-demand item. A local URL is used as it is; any other gets the
    // stream quality's suffix. When playing is asked for, the application
    // is not in the background and no cast device is connected, the
    // readiness callback runs at once, before the asset loads.
    void setURL(const net::URL& url, float offset, bool startPlaying, UpdateBlock updateBlock, bool isLocalURL,
                std::function<void()> whenReadyForFullscreen);
    // The URL with the suffix of the chosen stream quality: "?b=0-100" for
    // the lowest, "?b=100-999" for the highest, none for automatic.
    net::URL urlWithSelectedBitrate(const net::URL& url) const;

    // Playing without an item asks the player container to reload the last
    // played one and play it; playing an item that failed sets its URL up
    // again (a live stream at its live edge, an on-demand item where it
    // stood).
    void play();
    void pause();
    void startPlaying();
    // Back to the live edge.
    void playLive();
    // A negative location is that many seconds forward from location 0; a
    // value that is not a finite number is ignored.
    void seekToLocation(float seconds);
    void seekToDelta(float seconds);
    void resetPause();
    void deltaPause(float seconds);
    // Sets the player's rate again, as it stands.
    void stayAwake();
    void discardPlayerItem();

    bool isPlaying() const;
    // Whole seconds; a live stream (or no item) answers the negated last range start.
    std::int64_t currentItemDuration() const;
    std::int64_t currentPlayerLocation() const { return playerOffset_; }
    double availableOnDemandDuration() const;
    double availableLiveDuration() const { return currentLiveBuffer_; }
    double timeAssetHasSpentPaused() const;
    float progressFromZeroInSeconds() const;
    float progress();
    float negativeTimeOffsetInSeconds() const;
    std::int64_t updateRangeStart();

    const std::optional<net::URL>& currentURL() const { return currentURL_; }
    const std::shared_ptr<media::PlayerItem>& currentPlayerItem() const { return currentPlayerItem_; }
    const std::shared_ptr<media::Player>& AVPlayer() const { return player_; }
    const std::shared_ptr<RadioPlayerTimer>& playerTimer() const { return playerTimer_; }
    const UpdateBlock& updateBlock() const { return updateBlock_; }
    bool startPlayer() const { return startPlayer_; }
    double startOffset() const { return startOffset_; }
    // Seconds of loaded media ahead of the play head.
    double currentLiveBuffer() const { return currentLiveBuffer_; }
    std::int64_t playerOffset() const { return playerOffset_; }
    std::int64_t startRange() const { return startRange_; }
    bool playerRestartedWithOffset() const { return playerRestartedWithOffset_; }
    void setPlayerRestartedWithOffset(bool restarted) { playerRestartedWithOffset_ = restarted; }
    bool playingBeforeInterrupt() const { return playingBeforeInterrupt_; }

private:
    void prepareToPlayAsset(const std::shared_ptr<media::URLAsset>& asset, const std::vector<std::string>& keys);
    void prepareCurrentPlayerItemWithAsset(const std::shared_ptr<media::URLAsset>& asset);
    void playAsset(const std::shared_ptr<media::URLAsset>& asset);
    void preparePlayer();
    void restartFromOffset();
    void observePlayer(const std::shared_ptr<media::Player>& player);
    void observePlayerItem(const std::shared_ptr<media::PlayerItem>& item);
    void stopObservingPlayer(const std::shared_ptr<media::Player>& player);
    void stopObservingPlayerItem();
    void handleInterruption(const base::Notification& notification);
    void playerItemDidReachEnd();
    void playerItemEndTimeError();
    // The item plays no more: as a failed load, the line "error: ..." and
    // the cover closed; playback is reported stopped, and the stream error
    // flag stands for the restart policy.
    void itemFailed(const base::ErrorPtr& error);
    void playerItemStallError();
    void alertPlayerStarted();
    void alertPlayerStopped();
    void loadedTimeRangesChanged(const std::shared_ptr<media::Player>& player);
    void rateChanged(const std::shared_ptr<media::Player>& player);
    void cancelPendingStart();
    // Runs the step on the main loop after the delay, unless the controller
    // is gone, paused meanwhile or set up again.
    base::TaskHandle later(double delay, void (RadioPlayerController::*step)());

    std::optional<net::URL> currentURL_;
    std::shared_ptr<media::PlayerItem> currentPlayerItem_;
    std::shared_ptr<media::Player> player_;
    std::shared_ptr<RadioPlayerTimer> playerTimer_;
    UpdateBlock updateBlock_;
    bool startPlayer_ = false;
    double startOffset_ = 0;
    double currentLiveBuffer_ = 0;
    std::int64_t playerOffset_ = 0;
    std::int64_t startRange_ = 0;
    std::optional<media::Player::TimeObserverToken> timeObserver_;
    bool playerRestartedWithOffset_ = false;
    bool playingBeforeInterrupt_ = false;

    // Each set-up is a generation: what an earlier one left running (its
    // asset's completion, its delayed start) does nothing.
    std::uint64_t generation_ = 0;
    // From a set-up until its asset has answered. A play asked for meanwhile
    // starts the new item once it is ready (the player playing now is about
    // to be replaced); a pause meanwhile takes that back again.
    bool assetLoading_ = false;
    bool startAskedWhileLoading_ = false;
    base::TaskHandle pendingStart_;
    int offsetChecksLeft_ = 0;
    std::vector<media::ObservationToken> playerObservations_;
    std::shared_ptr<media::PlayerItem> observedItem_;
    std::optional<media::ObservationToken> itemObservation_;
    std::optional<media::ObservationToken> itemStatusObservation_;
    bool itemFailed_ = false;
    std::vector<base::ObserverToken> itemObservers_;
    base::ObserverToken interruptionObserver_;
};

}  // namespace radio
