/*
 * Runs the local media player: setURL loads an asset, playAsset builds an item and a player for
 * it, and playback starts after a short delay or, with a start offset, once data is there. Each
 * setURL raises generation_, and asset loads and delayed steps that carry an older number do
 * nothing when they arrive. Rate changes of the player drive the playback timer and the play/pause
 * notification. Item failures meet in itemFailed, after which play() loads the same URL again. The
 * timer and the player exist only after a first asset has loaded, so methods that can be called
 * earlier test for them.
 */
#include "playback/RadioPlayerController.h"

#include "playback/AssetStatusHandler.h"
#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerTimer.h"
#include "shell/RootViewController.h"
#include "shell/SettingsViewController.h"

#include "core/SystemLog.h"

#include "ui/Application.h"

#include "media/AudioSession.h"
#include "media/PlayerItem.h"
#include "media/URLAsset.h"

#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/SystemConsole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

namespace radio {

namespace {

void log(const std::string& line) { base::SystemConsole::log(line); }

// The pattern must hold exactly one conversion for a double. Text that does not fit the buffer is
// cut, not written past its end.
std::string format(const char* pattern, double value) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Toward zero, as a C cast would, but defined for every double: not a
// number gives 0 and values beyond the range stop at its ends.
std::int64_t truncated(double value) {
    if (std::isnan(value)) return 0;
    // The limits lie just inside the 64-bit range, which ends near 9.223e18, so whatever reaches
    // the cast fits. Ordinary values lose their fraction: 2.7 gives 2 and -2.7 gives -2.
    if (value >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (value <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// The device's system version against major.minor, compared number by number.
bool systemVersionAtLeast(int major, int minor) {
    // Missing parts count as 0, so "10" reads as 10.0, and "9.3.1" as 9.3. Comparing numbers
    // matters: as text, "10" would sort before "9".
    std::istringstream parts(base::Device::systemVersion());
    int have[2] = {0, 0};
    std::string part;
    for (int i = 0; i < 2 && std::getline(parts, part, '.'); ++i) have[i] = std::atoi(part.c_str());
    return have[0] != major ? have[0] > major : have[1] >= minor;
}

// Used before and after the target in both seeks, so that the player is asked for the exact time
// and not for a nearby one.
const media::Time kZeroTolerance = media::Time::zero();

}  // namespace

// The object must be owned by a shared_ptr, because setURL and the observers call
// shared_from_this, which throws otherwise.
std::shared_ptr<RadioPlayerController> RadioPlayerController::make() {
    return std::make_shared<RadioPlayerController>();
}

RadioPlayerController::~RadioPlayerController() {
    pendingStart_.cancel();
    if (player_) {
        if (timeObserver_) player_->removeTimeObserver(*timeObserver_);
        // The item's notification handlers capture a bare this, unlike the weak captures
        // elsewhere, so they must not outlive the controller.
        stopObservingPlayerItem();
        stopObservingPlayer(player_);
    }
}

// ---- Set-up

void RadioPlayerController::setURL(const net::URL& url, float offset, bool startPlaying, UpdateBlock updateBlock,
                                   bool isLocalURL, std::function<void()> whenReadyForFullscreen) {
    // Raised before anything else, so that a load or step of the earlier set-up is stale from here
    // on. The earlier player itself stays in place until the new asset has loaded and
    // preparePlayer replaces it.
    ++generation_;
    cancelPendingStart();
    playerRestartedWithOffset_ = false;
    startPlayer_ = startPlaying;
    assetLoading_ = true;
    startAskedWhileLoading_ = false;
    startOffset_ = offset;

    // Called synchronously, before loading begins, and not kept for later: if one of the
    // conditions fails now, the callback is never run for this set-up.
    if (startPlayer_ && ui::Application::shared()->applicationState() != ui::ApplicationState::Background &&
        !PlayerInterface::shared()->isConnectedToCastDevice() && whenReadyForFullscreen)
        whenReadyForFullscreen();

    // currentURL_ keeps the bitrate suffix. That is why play() passes it back as a local URL after
    // a failure; otherwise the suffix would be added twice.
    currentURL_ = isLocalURL ? url : urlWithSelectedBitrate(url);
    updateBlock_ = std::move(updateBlock);

    auto asset = media::URLAsset::make(currentURL_->absoluteString());
    std::vector<std::string> keys{media::URLAsset::kPlayableKey};
    std::weak_ptr<RadioPlayerController> weak = shared_from_this();
    const auto generation = generation_;
    asset->loadValuesAsynchronously(keys, [weak, asset, keys, generation] {
        auto self = weak.lock();
        // The asset of an earlier set-up is not wanted any more.
        if (!self || self->generation_ != generation) return;
        // Cleared before the asset is examined, so a failed load no longer counts as loading
        // either.
        self->assetLoading_ = false;
        self->prepareToPlayAsset(asset, keys);
    });
}

net::URL RadioPlayerController::urlWithSelectedBitrate(const net::URL& url) const {
    const char* suffix = nullptr;
    // With quality 2, a URL ending in /live becomes one ending in /live?b=100-999. Settings other
    // than 1 and 2 leave it unchanged, as does a result that cannot be parsed.
    switch (SettingsViewController::selectedStreamQuality()) {
        case 1: suffix = "?b=0-100"; break;
        case 2: suffix = "?b=100-999"; break;
        default: return url;
    }
    // Appended to the text as it stands, also after a query.
    return net::URL::parse(url.absoluteString() + suffix).value_or(url);
}

void RadioPlayerController::prepareToPlayAsset(const std::shared_ptr<media::URLAsset>& asset,
                                               const std::vector<std::string>& keys) {
    if (auto error = AssetStatusHandler::getErrorFromAsset(*asset, keys)) {
        log("error: " + error->localizedDescription());
        RootViewController::shared()->prepareForFullExitFullScreen();
        return;
    }
    playAsset(asset);
}

void RadioPlayerController::prepareCurrentPlayerItemWithAsset(const std::shared_ptr<media::URLAsset>& asset) {
    currentPlayerItem_ = media::PlayerItem::make(asset);
}

void RadioPlayerController::playAsset(const std::shared_ptr<media::URLAsset>& asset) {
    // The timer must exist before preparePlayer, which uses it without a test. It is kept for
    // later assets and set back by resetTime.
    if (!playerTimer_) playerTimer_ = std::make_shared<RadioPlayerTimer>();
    // Cleared for the new item, so that itemFailed takes up its first failure again.
    itemFailed_ = false;
    prepareCurrentPlayerItemWithAsset(asset);
    // Needs the item made in the line above, since the player is built from it.
    preparePlayer();
    playerTimer_->resetTime();
    PlayerInterface::shared()->setAssetPlayStartTime(base::Date::now());
    playerOffset_ = truncated(startOffset_);
    auto& container = PlayerContainer::shared();
    if (startOffset_ == 0.0) container->setRestartPlayTarget(0.0f);
    player_->setRate(0.0f);
    // A start with an offset has to wait for data, so the player is paused and restartFromOffset
    // does the rest. The time limit divided by the retry interval gives the number of retries.
    if (startOffset_ != 0.0) {
        player_->pause();
        container->setFullscreenPlayerOffset(startOffset_);
        offsetChecksLeft_ = static_cast<int>(kOffsetWaitLimit / kOffsetRetryInterval);
        pendingStart_ = later(kOffsetStartDelay, &RadioPlayerController::restartFromOffset);
    } else if (startPlayer_) {
        // startPlayer_ is read only now, so a play() that came while the asset was loading leads
        // here too.
        pendingStart_ = later(kStartDelay, &RadioPlayerController::startPlaying);
    } else {
        player_->pause();
    }
    // An item the renderer cannot play fails as it is made, before anyone observes it.
    if (currentPlayerItem_->status() == media::PlayerItem::Status::Failed) itemFailed(currentPlayerItem_->error());
}

void RadioPlayerController::preparePlayer() {
    log("RadioPlayerController preparePlayer");
    startRange_ = playerTimer_->updateRangeStart(currentPlayerItem_);
    if (player_) {
        // The observers are taken off while player_ still points to the player that issued their
        // tokens; after the reset there would be nothing to remove them from.
        if (timeObserver_) player_->removeTimeObserver(*timeObserver_);
        timeObserver_.reset();
        stopObservingPlayerItem();
        stopObservingPlayer(player_);
        player_.reset();
    }

    player_ = media::Player::make(currentPlayerItem_);
    player_->setAllowsExternalPlayback(false);
    // Done before any start, so that the first rate change is already heard.
    observePlayer(player_);
    media::AudioSession::sharedInstance()->setActive(true);  // its error changes nothing here
    // Registered once and kept when the player is replaced, since it listens to the audio session
    // and not to a player.
    if (!interruptionObserver_.isActive()) {
        interruptionObserver_ = base::NotificationCenter::defaultCenter()->observe(
            media::AudioSession::InterruptionNotification,
            [this](const base::Notification& n) { handleInterruption(n); },
            media::AudioSession::sharedInstance().get());
    }
    // A paused live stream keeps its playlist and live range current.
    if (systemVersionAtLeast(9, 0)) currentPlayerItem_->setCanUseNetworkResourcesForLiveStreamingWhilePaused(true);

    std::weak_ptr<RadioPlayerController> weak = shared_from_this();
    // A value of 2 at a timescale of 3 is two thirds of a second. The update block is looked up at
    // each tick and runs before startRange_ is refreshed, so it sees the value of the tick before.
    timeObserver_ = player_->addPeriodicTimeObserver(media::Time(2, 3), [weak](media::Time) {
        auto self = weak.lock();
        if (!self) return;
        if (self->updateBlock_) self->updateBlock_(*self);
        self->startRange_ = self->playerTimer_->updateRangeStart(self->currentPlayerItem_);
    });
}

base::TaskHandle RadioPlayerController::later(double delay, void (RadioPlayerController::*step)()) {
    // Takes the number as it is now; a step that comes due after another setURL finds a different
    // one and does nothing, even if its handle was not cancelled.
    const auto generation = generation_;
    std::weak_ptr<RadioPlayerController> weak = weak_from_this();
    return base::RunLoop::main().after(delay, weak, [weak, generation, step] {
        auto self = weak.lock();
        if (self && self->generation_ == generation) (self.get()->*step)();
    });
}

void RadioPlayerController::cancelPendingStart() { pendingStart_.cancel(); }

void RadioPlayerController::restartFromOffset() {
    // Seeking waits until some live duration is available, because the offset is applied as a move
    // from the current position: from 600 seconds, an offset of -60 leads to 540.
    if (availableLiveDuration() > 0.0) {
        log(format("playAsset starting from %0.f", startOffset_));
        log(format("availableLiveDuration   %0.f", availableLiveDuration()));
        playerRestartedWithOffset_ = true;
        seekToDelta(static_cast<float>(startOffset_));
        // If no start was asked for, the player stays paused at the new position.
        if (startPlayer_ && player_) player_->play();
        return;
    }
    // The count is tested before it is lowered. Starting from 3, three retries are planned and the
    // fourth fruitless check gives up and closes the full-screen player.
    if (offsetChecksLeft_-- <= 0) {
        log(format("playAsset gave up waiting for data after %0.f s", kOffsetWaitLimit));
        RootViewController::shared()->prepareForFullExitFullScreen();
        return;
    }
    log("playAsset waiting");
    pendingStart_ = later(kOffsetRetryInterval, &RadioPlayerController::restartFromOffset);
}

// ---- Observations

void RadioPlayerController::observePlayer(const std::shared_ptr<media::Player>& player) {
    std::weak_ptr<RadioPlayerController> weak = shared_from_this();
    // The player holds these callbacks, so a strong pointer to it inside them would keep it alive
    // for good.
    std::weak_ptr<media::Player> observed = player;
    playerObservations_.push_back(player->addObserver("currentItem.loadedTimeRanges", [weak, observed] {
        auto self = weak.lock();
        auto player = observed.lock();
        if (self && player) self->loadedTimeRangesChanged(player);
    }));
    playerObservations_.push_back(player->addObserver("rate", [weak, observed] {
        auto self = weak.lock();
        auto player = observed.lock();
        if (self && player) self->rateChanged(player);
    }));
    // The item is observed along with its player, so preparePlayer needs only this one call.
    observePlayerItem(player->currentItem());
}

void RadioPlayerController::observePlayerItem(const std::shared_ptr<media::PlayerItem>& item) {
    if (!item) return;
    std::weak_ptr<RadioPlayerController> weak = shared_from_this();
    // Kept apart from currentPlayerItem_, which already points to the new item when preparePlayer
    // removes the observers of the old one.
    observedItem_ = item;
    itemObservation_ = item->addObserver("playbackBufferEmpty", [weak] {
        auto self = weak.lock();
        // Only writes a log line, and only from system version 9.3 on; playback is not changed.
        if (!self || !systemVersionAtLeast(9, 3)) return;
        log(std::string("\n        --------        RadioPlayerController Buffer is Empty 9.3 issue isPlaying = ") +
            (self->isPlaying() ? "Yes" : "No") + "        --------\n");
    });
    std::weak_ptr<media::PlayerItem> observed = item;
    itemStatusObservation_ = item->addObserver("status", [weak, observed] {
        auto self = weak.lock();
        auto failed = observed.lock();
        // Other status changes are ignored. The item is held weakly, as it owns this callback.
        if (self && failed && failed->status() == media::PlayerItem::Status::Failed) self->itemFailed(failed->error());
    });
    auto& center = base::NotificationCenter::defaultCenter();
    // Each handler is bound to this item as the sender, so notifications from other items do not
    // reach it. The tokens gather in itemObservers_ and are cleared together.
    auto on = [&](const char* name, void (RadioPlayerController::*handler)()) {
        itemObservers_.push_back(
            center->observe(name, [this, handler](const base::Notification&) { (this->*handler)(); }, item.get()));
    };
    on(media::PlayerItem::DidPlayToEndTimeNotification, &RadioPlayerController::playerItemDidReachEnd);
    on(media::PlayerItem::FailedToPlayToEndTimeNotification, &RadioPlayerController::playerItemEndTimeError);
    on(media::PlayerItem::PlaybackStalledNotification, &RadioPlayerController::playerItemStallError);
}

// The item observed is the one observePlayerItem took, also when the
// player has let go of it since.
void RadioPlayerController::stopObservingPlayerItem() {
    // Comes before the early return, so the notification handlers go even when no item is
    // recorded. Calling this twice does no harm, since tokens and item are emptied.
    itemObservers_.clear();
    if (!observedItem_) return;
    if (itemObservation_) observedItem_->removeObserver(*itemObservation_);
    itemObservation_.reset();
    if (itemStatusObservation_) observedItem_->removeObserver(*itemStatusObservation_);
    itemStatusObservation_.reset();
    observedItem_.reset();
}

void RadioPlayerController::stopObservingPlayer(const std::shared_ptr<media::Player>& player) {
    // The tokens belong to the player that issued them, so the caller must pass that same player
    // before replacing it.
    for (auto token : playerObservations_) player->removeObserver(token);
    playerObservations_.clear();
}

void RadioPlayerController::loadedTimeRangesChanged(const std::shared_ptr<media::Player>& player) {
    const auto& item = player->currentItem();
    auto ranges = item ? item->loadedTimeRanges() : std::vector<media::TimeRange>{};
    // With no loaded range the previous buffer figure stays.
    if (ranges.empty()) return;
    SystemLog::shared()->logIncident("Buffer data received");
    // Seconds loaded ahead of the playing position, from the first range only: a range ending at
    // 95 with the player at 80 gives 15.
    currentLiveBuffer_ = ranges.front().end().seconds() - player->currentTime().seconds();
}

void RadioPlayerController::rateChanged(const std::shared_ptr<media::Player>& player) {
    const float rate = player->rate();
    char text[48];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(rate));
    log("Player " + player->description() + " now has rate " + text);
    // Any rate above 0 counts as started, and 0 or less as stopped, so these two methods are the
    // usual way the timer and the listeners learn of a change.
    if (rate > 0.0f)
        alertPlayerStarted();
    else
        alertPlayerStopped();
}

void RadioPlayerController::alertPlayerStarted() {
    // The timer runs again before the notification goes out, so listeners that ask for progress at
    // once get it from a running timer. alertPlayerStopped keeps the same order with its pause.
    if (playerTimer_) playerTimer_->resume();
    log("player started");
    base::NotificationCenter::defaultCenter()->post(kPlayPauseNotification);
    PlayerContainer::shared()->TNSStreamLoggingStartupHelper();
}

void RadioPlayerController::alertPlayerStopped() {
    if (playerTimer_) playerTimer_->pause();
    base::NotificationCenter::defaultCenter()->post(kPlayPauseNotification);
    log("player stopped");
}

void RadioPlayerController::handleInterruption(const base::Notification& notification) {
    // A notification without a type is ignored. At the start of an interruption the current state
    // is noted; at its end playback resumes only if sound was playing then.
    auto type = notification.userInfo[media::AudioSession::kInterruptionTypeKey].integer();
    if (!type) return;
    if (*type == media::AudioSession::InterruptionBegan)
        playingBeforeInterrupt_ = isPlaying();
    else if (*type == media::AudioSession::InterruptionEnded && playingBeforeInterrupt_)
        play();
}

void RadioPlayerController::playerItemDidReachEnd() {
    log("RadioPlayerController playerItemDidReachEnd");
    if (player_) player_->setRate(0.0f);
    // Called directly, so the stop is announced even if the rate was 0 already. The container
    // hears of the end last, when the timer is paused.
    alertPlayerStopped();
    PlayerContainer::shared()->playbackFinished();
}

void RadioPlayerController::playerItemEndTimeError() {
    // Takes the error from the item; if there is none, itemFailed logs a general sentence instead.
    itemFailed(currentPlayerItem_ ? currentPlayerItem_->error() : nullptr);
}

void RadioPlayerController::itemFailed(const base::ErrorPtr& error) {
    // One failure can arrive through the status observer, the end-time notification and the check
    // in playAsset. The first is handled and the others are dropped until playAsset clears the
    // flag.
    if (itemFailed_) return;
    itemFailed_ = true;
    // Also takes back the start that playAsset has just planned for an item that failed as it was
    // made.
    cancelPendingStart();
    if (playerTimer_) playerTimer_->pause();
    PlayerContainer::shared()->setPlayerItemTimeError(true);
    log("error: " + (error ? error->localizedDescription() : std::string("The item failed to play to its end.")));
    RootViewController::shared()->prepareForFullExitFullScreen();
    // One that never played stops all the same, so that what shows the
    // state (the bar's button, its pulse) learns it.
    if (!isPlaying()) alertPlayerStopped();
}

void RadioPlayerController::playerItemStallError() {
    // The item and the rate are left alone here. The timer runs on after play() or when a rate
    // above 0 is reported.
    if (playerTimer_) playerTimer_->pause();
    PlayerContainer::shared()->setPlayerItemStallError(true);
}

// ---- Playback control

void RadioPlayerController::play() {
    // A failed item is not started again but loaded anew from its URL. A live stream begins
    // without an offset, while an on-demand item goes on where it failed: one that stopped at
    // 125.4 seconds is set up with that offset. A time that is not finite or not above 0 means a
    // start from the beginning.
    if (currentURL_ && itemFailed_ && currentPlayerItem_) {
        const bool live = currentPlayerItem_->asset()->kind() == media::URLAsset::Kind::LiveStream;
        const double at = currentPlayerItem_->currentTime().seconds();
        const float offset = !live && std::isfinite(at) && at > 0 ? static_cast<float>(at) : 0.0f;
        if (live) PlayerContainer::shared()->setFullscreenPlayerOffset(0.0);
        // Its suffix is on the URL already.
        setURL(*currentURL_, offset, true, updateBlock_, true, {});
        return;
    }
    if (currentURL_) {
        // Turns a silent load into one that starts when the asset is ready. The second flag
        // remembers that play() asked for this, so that pause() can take it back.
        if (assetLoading_ && !startPlayer_) {
            startPlayer_ = true;
            startAskedWhileLoading_ = true;
        }
        if (player_) player_->setRate(1.0f);
        if (playerTimer_) playerTimer_->resume();
        return;
    }
    // Without a URL nothing was ever set up, and the container is asked for the last item played.
    startPlayer_ = true;
    PlayerContainer::shared()->getLastPlayedAndStartPlaying(true);
}

void RadioPlayerController::pause() {
    // A pause wins over a start still pending.
    cancelPendingStart();
    // Takes back only a start that play() asked for during the load, and clears the flag so that a
    // later play() can ask again.
    if (assetLoading_ && startAskedWhileLoading_) {
        startPlayer_ = false;
        startAskedWhileLoading_ = false;
    }
    if (player_) player_->setRate(0.0f);
    if (playerTimer_) playerTimer_->pause();
}

void RadioPlayerController::startPlaying() {
    // Timer and notification are not touched here; they follow through the rate observer.
    if (player_) player_->setRate(1.0f);
}

void RadioPlayerController::playLive() { seekToLocation(0.0f); }

void RadioPlayerController::seekToLocation(float seconds) {
    // An infinite or undefined position is ignored before any state changes.
    if (!std::isfinite(seconds)) return;
    if (seconds < 0) {
        playLive();
        seekToDelta(-seconds);
        return;
    }
    media::Time now = player_ ? player_->currentTime() : media::Time::zero();
    // Positions are whole seconds here: 12.7 seeks to 12.
    playerOffset_ = truncated(seconds);
    // The target uses the timescale of the current time, so 12 seconds at a timescale of 600
    // becomes a value of 7200. Without a usable timescale, 1 is taken.
    const std::int32_t timescale = now.timescale() > 0 ? now.timescale() : 1;
    media::Time target = media::Time::withSeconds(static_cast<double>(playerOffset_), timescale);
    // Callers that go straight to the controller thus move the receiver as well.
    if (PlayerInterface::shared()->isConnectedToCastDevice())
        ChromecastPlayer::shared()->seekToLocation(static_cast<float>(playerOffset_));
    if (player_) player_->seekToTime(target, kZeroTolerance, kZeroTolerance);
    auto& container = PlayerContainer::shared();
    // Progress is reported after the seek has been requested, for a channel or for a programme but
    // not for both.
    if (container->isPlayingChannel())
        container->reportProgressForChannel();
    else if (container->isPlayingProgram())
        container->reportProgressForProgram();
}

void RadioPlayerController::seekToDelta(float seconds) {
    if (!std::isfinite(seconds)) return;
    media::Time now = player_ ? player_->currentTime() : media::Time::zero();
    // An invalid current time is replaced by zero, as its timescale is used for the sum and as a
    // divisor below.
    if (now.timescale() <= 0) now = media::Time::zero();
    const auto& item = player_ ? player_->currentItem() : nullptr;
    media::Time duration = item ? item->duration() : media::Time::zero();

    // Works in timescale units: at value 60000 with timescale 600, which is second 100, a move of
    // 30 adds 18000 and gives 78000, second 130. A move of -200 would fall below zero and stops at
    // 0.
    const float moved = static_cast<float>(now.value()) + static_cast<float>(now.timescale()) * seconds;
    std::int64_t value = std::max<std::int64_t>(truncated(moved), 0);
    // A duration without a valid timescale, as with a stream of unknown length, sets no upper
    // limit.
    if (duration.timescale() >= 1) {
        const std::int64_t end = duration.value() / duration.timescale();
        // Compared in whole seconds. With a duration of 151 seconds, a move to second 160 is set
        // back to 151 and playback pauses; a target within the last second is left as it is.
        if (value / now.timescale() > end) {
            value = end * now.timescale();
            pause();
        }
    }
    // Kept at or below 0: an offset of -100 moved by 30 becomes -70, while -20 moved by 30 stops
    // at 0. It is updated even when there is no player to seek.
    playerOffset_ = truncated(std::min(static_cast<float>(playerOffset_) + seconds, 0.0f));
    if (player_) player_->seekToTime(media::Time(value, now.timescale()), kZeroTolerance, kZeroTolerance);
}

void RadioPlayerController::resetPause() {
    if (playerTimer_) playerTimer_->resetPause();
}

void RadioPlayerController::deltaPause(float seconds) {
    if (playerTimer_) playerTimer_->deltaPause(seconds);
}

void RadioPlayerController::stayAwake() {
    // Writes the rate back unchanged, so a paused player stays paused and a playing one keeps its
    // speed.
    if (player_) player_->setRate(player_->rate());
}

void RadioPlayerController::discardPlayerItem() {
    // The player stays, without an item. currentPlayerItem_ and observedItem_ still hold the old
    // one, so its duration can be read and its observers removed later.
    if (player_) player_->replaceCurrentItem(nullptr);
}

// ---- Queries

bool RadioPlayerController::isPlaying() const { return player_ && player_->rate() > 0.0f; }

std::int64_t RadioPlayerController::currentItemDuration() const {
    media::Time duration = currentPlayerItem_ ? currentPlayerItem_->duration() : media::Time::invalid();
    // An item without a valid duration is measured by its range start with the sign turned: a
    // startRange_ of -7200 gives 7200. Otherwise whole seconds are returned, so 90900 at timescale
    // 600 gives 151.
    if (duration.timescale() < 1) return -startRange_;
    return duration.value() / duration.timescale();
}

double RadioPlayerController::availableOnDemandDuration() const {
    if (!currentPlayerItem_) return 0.0;
    auto ranges = currentPlayerItem_->loadedTimeRanges();
    if (ranges.empty()) return 0.0;
    // This is where the first loaded range ends, measured on the item's own time line: a range
    // that starts at 10 and lasts 25 gives 35. Later ranges do not count.
    return ranges.front().start.seconds() + ranges.front().duration.seconds();
}

double RadioPlayerController::timeAssetHasSpentPaused() const {
    // Before the first asset there is no timer, and this and the other timer queries below answer
    // 0.
    return playerTimer_ ? playerTimer_->pauseDurationForCurrentAsset() : 0.0;
}

float RadioPlayerController::progressFromZeroInSeconds() const {
    return playerTimer_ ? playerTimer_->progressFromZeroInSeconds() : 0.0f;
}

float RadioPlayerController::progress() { return playerTimer_ ? playerTimer_->progress(currentPlayerItem_) : 0.0f; }

float RadioPlayerController::negativeTimeOffsetInSeconds() const {
    return playerTimer_ ? playerTimer_->negativeTimeOffsetInSeconds() : 0.0f;
}

std::int64_t RadioPlayerController::updateRangeStart() {
    if (!playerTimer_) return 0;
    // Returns the fresh value without storing it; startRange_ is set by preparePlayer and the
    // periodic observer.
    return playerTimer_->updateRangeStart(currentPlayerItem_);
}

}  // namespace radio
