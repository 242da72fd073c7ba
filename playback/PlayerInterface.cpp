/*
 * Sends play, pause and seek requests, and questions about what plays, to the local player behind
 * the container or to the cast receiver. The cast connection is tested afresh in every such call,
 * so a session that starts or ends changes the route at the next call without any switch to set.
 * Media elements reach it from on-demand requests and from the answer handlers, which store the
 * element first and then load its URL, update the open player or do both. After
 * releaseSharedReferences both targets are null, and the queries fall back to false, zero or the
 * stored fields.
 */
#include "playback/PlayerInterface.h"

#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/RadioPlayerController.h"
#include "shell/RootViewController.h"

#include "core/ChannelDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/IllustrationDO.h"
#include "core/MediaElementDO.h"
#include "core/RuntimeSettings.h"
#include "core/WebImageDO.h"
#include "services/MediaElementsManager.h"

#include "cast/MediaStatus.h"

#include "net/URL.h"

#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <cmath>

namespace radio {

namespace {

void log(const std::string& line) { base::SystemConsole::log(line); }

// A missing element, image set or default-sized image gives nullopt at its own step, so callers
// can pass a null element.
std::optional<std::string> defaultSizedImageOf(const std::shared_ptr<MediaElementDO>& element) {
    auto images = element ? element->images() : nullptr;
    auto image = images ? images->defaultSizedImage() : nullptr;
    return image ? image->imageUrl() : std::nullopt;
}

}  // namespace

const std::shared_ptr<PlayerInterface>& PlayerInterface::shared() {
    static base::SharedSlot<PlayerInterface> slot([](PlayerInterface& facade) { facade.releaseSharedReferences(); });
    return slot.get([] {
        auto facade = std::make_shared<PlayerInterface>();
        facade->firstSetup();
        return facade;
    });
}

void PlayerInterface::firstSetup() {
    pContainer_ = PlayerContainer::shared();
    ccPlayer_ = ChromecastPlayer::shared();
    // The callback captures a bare this. The token in playPauseObserver_ ties it to this object,
    // and releaseSharedReferences resets the token before it lets go of the container.
    playPauseObserver_ = pContainer_->addPlayPauseObserver([this](const base::Notification&) { playPauseUpdated(); });
}

void PlayerInterface::releaseSharedReferences() {
    playPauseObserver_.reset();
    pContainer_.reset();
    ccPlayer_.reset();
}

// A null element clears the programme id as well, after which isPlayingProgramId matches nothing.
// The id is read from the stored member, because the argument has been moved from by then.
void PlayerInterface::setCurrentMediaElementDO(std::shared_ptr<MediaElementDO> element) {
    currentMediaElementDO_ = std::move(element);
    currentProgramId_ = currentMediaElementDO_ ? currentMediaElementDO_->elementId() : std::nullopt;
}

void PlayerInterface::playPauseUpdated() { currentlyPlayingChangedSubject_.sendNext(rx::Unit{}); }

// ---- What plays

bool PlayerInterface::isConnectedToCastDevice() const { return ccPlayer_ && ccPlayer_->isConnectedToCastDevice(); }

bool PlayerInterface::isPlayingOnCastDevice() const { return isConnectedToCastDevice() && ccPlayer_->castIsPlaying(); }

// While a cast device is connected this is false even if the local player has a rate above 0, so
// isPlaying then speaks for the receiver alone.
bool PlayerInterface::isPlayingOnLocalPlayer() const {
    if (isConnectedToCastDevice() || !pContainer_) return false;
    const auto& controller = pContainer_->playerController();
    return controller && controller->isPlaying();
}

bool PlayerInterface::isPlaying() const { return isPlayingOnCastDevice() || isPlayingOnLocalPlayer(); }

bool PlayerInterface::isPlayingOrCasting() const { return isPlayingOnLocalPlayer() || isConnectedToCastDevice(); }

bool PlayerInterface::isPlayingChannel() const { return pContainer_ && pContainer_->isPlayingChannel(); }

bool PlayerInterface::isPlayingOnDemand() const { return pContainer_ && pContainer_->isPlayingProgram(); }

bool PlayerInterface::isPlayingLive() const { return pContainer_ && pContainer_->isPlayingLive(); }

// Two absent ids do not count as equal: without a requested or a current id the answer is false.
bool PlayerInterface::isPlayingProgramId(const std::optional<std::string>& programId) const {
    return programId && currentProgramId_ && *programId == *currentProgramId_;
}

bool PlayerInterface::isPlayingChannelId(const std::optional<std::string>& channelId) const {
    auto current = currentChannel_ ? currentChannel_->channelId() : std::nullopt;
    return channelId && current && *channelId == *current;
}

double PlayerInterface::timeSinceAssetStart() const {
    // Counts wall-clock time, so pauses are included. The start is set when an item is handed over
    // here and again by the local controller once its asset has loaded.
    if (!assetPlayStartTime_) return 0;
    return base::Date::now().timeIntervalSince(*assetPlayStartTime_);
}

double PlayerInterface::progressFromZeroInSeconds() const {
    if (isConnectedToCastDevice()) return ccPlayer_->approximateStreamPosition();
    return pContainer_ ? pContainer_->progressFromZeroInSeconds() : 0.0;
}

double PlayerInterface::currentItemDuration() const {
    // Connected, the container's figure is used only when neither a channel nor an on-demand item
    // is loaded. An on-demand element gives its length as ISO 8601 text, for example PT1M30S for
    // 90 seconds.
    if (isConnectedToCastDevice() && isPlayingChannel()) return RuntimeSettings::defaultLiveBufferDuration();
    if (isConnectedToCastDevice() && isPlayingOnDemand())
        return ISO8601DurationHelper::parseISO8601Duration(currentMediaElementDO_ ? currentMediaElementDO_->duration()
                                                                                  : std::nullopt);
    return pContainer_ ? pContainer_->currentItemDuration() : 0.0;
}

float PlayerInterface::defaultStartPosition() const {
    // The container needs no null check here, since isPlayingChannel is false without one. With a
    // duration of 7200 seconds and a listener 300 seconds behind live, the result is 6900.
    if (isPlayingChannel()) return static_cast<float>(currentItemDuration() - pContainer_->intervalBehindLive());
    return static_cast<float>(progressFromZeroInSeconds());
}

float PlayerInterface::currentItemPercentage() const {
    const double duration = currentItemDuration();
    // Written as a negated comparison so that a duration that is not a number is caught too. At 30
    // seconds of 120 the result is 0.25, not 25; it is not capped, so a position past the duration
    // gives more than 1.
    if (!(duration > 0) || !std::isfinite(duration)) return 0;
    return static_cast<float>(static_cast<float>(progressFromZeroInSeconds()) / duration);
}

std::shared_ptr<ShortIndexPointDO> PlayerInterface::currentPlayingIndexPoint() const {
    if (!currentMediaElementDO_) return nullptr;
    const float progress = static_cast<float>(progressFromZeroInSeconds());
    // Converting a non-finite float to an integer is undefined, so such a position counts as 0.
    // Otherwise the fraction is dropped: 61.9 looks up second 61.
    const long long offset = std::isfinite(progress) ? static_cast<long long>(progress) : 0;
    return currentMediaElementDO_->indexPointForOffset(offset);
}

std::optional<std::string> PlayerInterface::currentDefaultImage() const {
    // The container tells the kind of item and this object holds the element, so both are tested;
    // a kind without its element yields no image.
    if (isPlayingChannel() && currentChannelMediaElementDO_) return defaultSizedImageOf(currentChannelMediaElementDO_);
    if (isPlayingOnDemand() && currentMediaElementDO_) return defaultSizedImageOf(currentMediaElementDO_);
    return std::nullopt;
}

gfx::ImagePtr PlayerInterface::getPlayPauseForPlayer(const std::shared_ptr<const cast::MediaStatus>& status,
                                                     bool darkIcon, bool isActive, bool isFilled) const {
    bool pauseIcon = false;
    if (isConnectedToCastDevice()) {
        const bool statusPlays = status && static_cast<int>(status->playerState) == ChromecastPlayer::kPlayerStatePlaying;
        // Either source is enough for the pause icon: the status passed in, or the state the cast
        // player last knew, which also covers a null status. An inactive button shows play
        // whatever the receiver does.
        pauseIcon = isActive && (statusPlays || ccPlayer_->lastKnownPlayerState() == ChromecastPlayer::kPlayerStatePlaying);
    } else {
        pauseIcon = isActive && isPlaying();
    }
    // isFilled matters only for dark icons. The file names place their underscores differently, so
    // they are written out whole rather than put together from parts.
    const char* name = nullptr;
    if (!darkIcon)
        name = pauseIcon ? "icon_pause_.png" : "icon_play_.png";
    else if (isFilled)
        name = pauseIcon ? "icon_pauseFilled_dark.png" : "icon_playFilled_dark.png";
    else
        name = pauseIcon ? "icon_pause_dark.png" : "icon_play_dark_.png";
    return gfx::Image::named(name);
}

// ---- Commands

void PlayerInterface::play() {
    // The local player is not touched while connected; the receiver gets the command first and the
    // analytics call follows.
    if (isConnectedToCastDevice()) {
        ccPlayer_->playRemote(true);
        ccPlayer_->reportCastPlayForAnalytics(true);
    } else if (pContainer_) {
        pContainer_->play();
    }
}

void PlayerInterface::pause() {
    if (isConnectedToCastDevice()) {
        ccPlayer_->playRemote(false);
        ccPlayer_->reportCastPlayForAnalytics(false);
    } else if (pContainer_) {
        pContainer_->pause();
    }
}

void PlayerInterface::playChannel(const std::shared_ptr<ChannelDO>& channel) {
    if (pContainer_ && channel) pContainer_->playChannel(channel);
}

void PlayerInterface::playOnDemandWithMediaElement(const std::shared_ptr<MediaElementDO>& element,
                                                   std::function<void()> whenReadyForFullScreen) {
    if (!element || !pContainer_) return;
    // The channel fields are cleared here and in the container before the new element is set, so
    // that isPlayingChannelId no longer matches the channel that was left.
    currentChannelMediaElementDO_.reset();
    currentChannel_.reset();
    pContainer_->setCurrentProgramId(element->elementId());
    pContainer_->setCurrentChannel(nullptr);
    setCurrentMediaElementDO(element);

    auto url = net::URL::parse(element->mediaUrl().value_or(""));
    if (isConnectedToCastDevice()) {
        pContainer_->storeLastPlayed();
        ccPlayer_->switchCastToNewTarget();
        if (whenReadyForFullScreen) whenReadyForFullScreen();
        // Goes to the receiver, since this branch runs only while connected. The local load after
        // it passes false for starting, so the device stays silent, and true for a local URL, so
        // no bitrate suffix is added.
        play();
        // The device holds the item without playing, to take over where the
        // receiver stands when the session ends.
        if (url) pContainer_->playerController()->setURL(*url, 0, false, {}, true, {});
    } else {
        if (url) {
            pContainer_->playURL(*url);
        } else {
            log("Player error - playOnDemandWithMediaElement: no media URL for " + element->elementId().value_or(""));
            pContainer_->bufferingFailed();
        }
        pContainer_->setupMediaAnalytics(element);
    }
    assetPlayStartTime_ = base::Date::now();
}

void PlayerInterface::seekToDelta(float seconds) {
    if (pContainer_) pContainer_->playerController()->seekToDelta(seconds);
    if (isConnectedToCastDevice()) ccPlayer_->seekToDelta(seconds);
}

void PlayerInterface::seekToLocation(float seconds) {
    if (pContainer_) pContainer_->playerController()->seekToLocation(seconds);
    if (isConnectedToCastDevice()) ccPlayer_->seekToLocation(seconds);
}

// ---- Answers

void PlayerInterface::closeCoverAfterFailure() {
    // Without a container nobody can refuse, and the full-screen player is closed as well.
    if (!pContainer_ || !pContainer_->refuseToOpenFullScreen()) RootViewController::shared()->prepareForFullExitFullScreen();
}

std::shared_ptr<MediaElementDO> PlayerInterface::firstElementOrFailure(const base::Notification& notification,
                                                                       const std::string& logLine) {
    const auto& userInfo = notification.userInfo;
    // An answer marked as an error ends here, even if it carries no error object; the log line
    // then stands without a description. Only the first entry of a good answer is used.
    if (MediaElementsManager::isError(userInfo)) {
        auto error = MediaElementsManager::error(userInfo);
        closeCoverAfterFailure();
        log(logLine + (error ? error->description() : std::string()));
        return nullptr;
    }
    auto element = MediaElementsManager::data(userInfo)[std::size_t{0}].objectAs<MediaElementDO>();
    if (!element) {
        // An empty answer (or a failure without an error) plays nothing either.
        closeCoverAfterFailure();
        log(logLine + "no media element in the answer");
    }
    return element;
}

void PlayerInterface::playChannelWithMediaElementNotification(const base::Notification& notification) {
    auto element = firstElementOrFailure(notification, "Player error - playChannelWithMediaElementNotification - elementFetched: ");
    // firstElementOrFailure has logged the failure and dealt with the full-screen player; what
    // remains is to tell the container that buffering will not succeed.
    if (!element && pContainer_) pContainer_->bufferingFailed();
    if (element && pContainer_) {
        // Only the channel's element is set; currentMediaElementDO_ and the programme id stay as
        // they were, unlike in the handler for a channel taken over from cast.
        currentChannelMediaElementDO_ = element;
        log("Media element fetched for channel ID");
        auto url = net::URL::parse(element->mediaUrl().value_or(""));
        if (isConnectedToCastDevice()) {
            pContainer_->storeLastPlayed();
            // Both offsets are set back before the switch, so the receiver does not start the new
            // channel with an offset left from the previous item.
            ccPlayer_->setCastingOffset(-1);
            pContainer_->setPlayerStartOffset(-1.0f);
            ccPlayer_->switchCastToNewTarget();
            pContainer_->openFullscreenPlayerOnSelection();
            if (url) pContainer_->playerController()->setURL(*url, 0, false, {}, false, {});
        } else {
            if (url) {
                pContainer_->playURL(*url);
                log("Playing " + element->mediaUrl().value_or(""));
            } else {
                log("Player error - playChannelWithMediaElementNotification: no media URL for " +
                    element->elementId().value_or(""));
                pContainer_->bufferingFailed();
            }
            pContainer_->setupMediaAnalytics(element);
        }
        assetPlayStartTime_ = base::Date::now();
    }
    // Sent last, so that subscribers who read the state back find the new element. It is sent
    // after a failed answer too.
    currentlyPlayingChangedSubject_.sendNext(rx::Unit{});
}

void PlayerInterface::setChannelFromCastWithMediaElementNotification(const base::Notification& notification) {
    auto element = firstElementOrFailure(
        notification, "Player error - setChannelFromCastWithMediaElementNotification - elementFetched: ");
    if (!element || !pContainer_) return;
    currentChannelMediaElementDO_ = element;
    // This also makes the channel element's id the current programme id.
    setCurrentMediaElementDO(element);
    if (auto url = net::URL::parse(element->mediaUrl().value_or(""))) {
        std::weak_ptr<PlayerInterface> weak = weak_from_this();
        // Loaded without sound while the receiver plays. An answer that comes
        // after the session has ended, once the device plays the channel
        // again, keeps it sounding rather than silencing it.
        const auto& controller = pContainer_->playerController();
        // While connected this is false whatever the local player does. With the session over, a
        // local rate above 0 makes it true, and the reloaded channel starts by itself.
        const bool keepSounding = !isConnectedToCastDevice() && controller->isPlaying();
        // setURL calls the last argument at once, before the asset loads, and only for a sounding
        // start outside the background with no cast device connected; otherwise it is dropped.
        controller->setURL(*url, 0, keepSounding, {}, false, [weak] {
            auto self = weak.lock();
            if (!self || !self->pContainer_) return;
            RootViewController::shared()->updateOpenFullscreenPlayerChannel(self->currentChannel_);
            self->pContainer_->updatePlayProgress();
        });
    }
    pContainer_->restartPlayQueueManager();
    log("Media element fetched for channel ID from cast");
}

void PlayerInterface::setProgramFromCastWithMediaElementNotification(const base::Notification& notification) {
    auto element = firstElementOrFailure(
        notification, "Player error - setProgramFromCastWithMediaElementNotification - elementFetched: ");
    if (!element || !pContainer_) return;
    // The fields change before the full-screen player and the container are called, so either of
    // them reads the new programme and no channel if it asks back.
    setCurrentMediaElementDO(element);
    currentChannelMediaElementDO_.reset();
    currentChannel_.reset();
    RootViewController::shared()->updateOpenFullscreenPlayerOnDemand(element);
    pContainer_->playMediaElementCommonSetup(element);
    pContainer_->updatePlayProgress();
    log("Media element fetched for program ID from cast");
}

}  // namespace radio
