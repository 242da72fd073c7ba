#include "playback/ChromecastPlayer.h"

#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "shell/RootViewController.h"

#include "core/ChannelDO.h"
#include "core/RuntimeSettings.h"
#include "core/IllustrationDO.h"
#include "core/MediaElementDO.h"
#include "core/WebImageDO.h"

#include "cast/CastContext.h"
#include "cast/CastOptions.h"
#include "cast/CastSession.h"
#include "cast/MediaInformation.h"
#include "cast/UIMediaController.h"

#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace radio {

namespace {

// The receiver's position as last read from a media client, for the moments
// when none can be asked. Process-wide, as it outlives the sessions.
double& lastApproximateStreamPosition() {
    static double position = 0;
    static const bool registered = (base::Shared::registerReset([] {
        position = 0;
        return false;
    }),
                                    true);
    (void)registered;
    return position;
}

std::int32_t truncatedToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

void log(const char* pattern, double value) {
    char line[96];
    std::snprintf(line, sizeof line, pattern, value);
    base::SystemConsole::log(line);
}

// The receiver is given the image as a portrait poster.
constexpr int kCastImageWidth = 480;
constexpr int kCastImageHeight = 720;

}  // namespace

const std::shared_ptr<ChromecastPlayer>& ChromecastPlayer::shared() {
    static base::SharedSlot<ChromecastPlayer> slot;
    return slot.get();
}

int ChromecastPlayer::lastKnownPlayerState() const {
    return castMediaController_ ? static_cast<int>(castMediaController_->lastKnownPlayerState()) : 0;
}

std::shared_ptr<cast::RemoteMediaClient> ChromecastPlayer::remoteMediaClient() const {
    return castSession_ ? castSession_->remoteMediaClient() : nullptr;
}

bool ChromecastPlayer::hasConnectedCastSession() {
    auto context = cast::CastContext::sharedInstance();
    return context && context->sessionManager()->hasConnectedCastSession();
}

// ---- What is cast

std::vector<std::string> ChromecastPlayer::getCastingInfo() const {
    const auto& facade = PlayerInterface::shared();
    std::vector<std::string> info;
    if (facade->isPlayingChannel() && facade->currentChannelMediaElementDO()) {
        const auto& channel = facade->currentChannel();
        std::string title = channel ? channel->title().value_or("") : "";
        std::string id = channel ? channel->channelId().value_or(title) : title;
        info = {title, id};
    }
    if (facade->isPlayingOnDemand() && facade->currentMediaElementDO()) {
        const auto& element = facade->currentMediaElementDO();
        std::string title = element->title().value_or("");
        info = {title, element->elementId().value_or(title)};
    }
    return info;
}

std::shared_ptr<const cast::MediaInformation> ChromecastPlayer::buildMediaInformation() const {
    const auto& facade = PlayerInterface::shared();
    auto info = getCastingInfo();
    const auto& element =
        facade->isPlayingChannel() ? facade->currentChannelMediaElementDO() : facade->currentMediaElementDO();

    auto metadata = std::make_shared<cast::MediaMetadata>(1);
    if (element) {
        metadata->setString(cast::MediaMetadata::kTitleKey, element->title().value_or(""));
        metadata->setString(cast::MediaMetadata::kSubtitleKey, element->seriesTitle().value_or(""));
        auto images = element->images();
        auto largest = images ? images->largestImage() : nullptr;
        if (auto url = largest ? largest->imageUrl() : std::nullopt) {
            // The receiver's layouts ask for the image twice.
            metadata->addImage({*url, kCastImageWidth, kCastImageHeight});
            metadata->addImage({*url, kCastImageWidth, kCastImageHeight});
        }
    } else {
        metadata->setString(cast::MediaMetadata::kTitleKey, "Yox");
        metadata->setString(cast::MediaMetadata::kSubtitleKey, "Radio");
    }
    if (info.empty()) return nullptr;

    const bool live = facade->isPlayingChannel();
    base::SystemConsole::log(std::string("Using media type ") + (live ? "live" : "buffered"));
    return std::make_shared<const cast::MediaInformation>(
        info[1], live ? cast::MediaStreamType::Live : cast::MediaStreamType::Buffered, "application/x-mpegurl",
        metadata, facade->currentItemDuration());
}

// ---- Hand-over

void ChromecastPlayer::switchCastToNewTarget() {
    castingOffset_ = -1;
    playbackMode_ = 1;
    switchToRemotePlayback();
}

void ChromecastPlayer::switchToRemotePlayback() {
    if (playbackMode_ != 1) return;
    setRemotePlayback(true);

    const auto& facade = PlayerInterface::shared();
    const auto& container = PlayerContainer::shared();
    cast::MediaQueueItemBuilder builder;
    builder.setMediaInformation(buildMediaInformation());
    // The mode is remote already: this is the receiver's own state.
    builder.setAutoplay(facade->isPlaying());
    auto media = builder.mediaInformation();
    if (!media || !media->contentID() || media->contentID()->empty()) {
        lastRequestedPosition_ = -1;
        return;
    }
    const std::string contentID = *media->contentID();

    float position = 0;
    if (castingOffset_ >= 0) {
        position = static_cast<float>(castingOffset_);
        char line[64];
        std::snprintf(line, sizeof line, "position from castingOffset : %d", castingOffset_);
        base::SystemConsole::log(line);
    } else if (container->playerStartOffset() >= 0.0f) {
        position = container->playerStartOffset();
        log("position from playerStartOffset : %.0f", position);
    } else {
        position = facade->defaultStartPosition();
        // Loaded afresh, not sought in what the receiver may hold.
        currentChromecastItem_.clear();
        log("position from default : %.0f", position);
    }
    castingOffset_ = -1;

    // Reaches playRemote: a receiver without the sender's media gets the
    // item handed over here first.
    facade->pause();
    locationUpdateSentRecently_ = false;

    if (currentChromecastItem_ == contentID) {
        if (auto client = remoteMediaClient()) client->seekToTimeInterval(static_cast<double>(position));
        playRemote(true);
        seekToLocationSent();
    } else {
        currentChromecastItem_ = contentID;
        if (auto client = remoteMediaClient()) client->loadMedia(media, builder.autoplay(), static_cast<double>(position));
        lastChromecastItemRequested_ = contentID;
        container->updatePlayProgress();
    }
    lastRequestedPosition_ = truncatedToInt(position);
    RootViewController::shared()->refreshFrontPages();
}

void ChromecastPlayer::startChromecast() {
    const std::string receiver = RuntimeSettings::SELECTED_CHROMECAST_ID();
    base::SystemConsole::log("Using chromecast ID " + receiver);
    cast::CastOptions options;
    options.receiverApplicationID = receiver;
    options.physicalVolumeButtonsWillControlDeviceVolume = true;
    cast::CastContext::setSharedInstanceWithOptions(options);
    castMediaController_ = cast::UIMediaController::make();
    setRemotePlayback(false);
    mediaNotLoaded_ = true;
}

void ChromecastPlayer::setRemotePlayback(bool remote) {
    if (remote) {
        playbackMode_ = 2;
        auto context = cast::CastContext::sharedInstance();
        castSession_ = context ? context->sessionManager()->currentCastSession() : nullptr;
        if (auto client = remoteMediaClient()) client->addListener(shared_from_this());
        return;
    }
    playbackMode_ = 1;
    if (auto client = remoteMediaClient()) client->removeListener(this);
    castSession_.reset();
}

// ---- Commands

void ChromecastPlayer::playRemote(bool play) {
    const bool connected = hasConnectedCastSession();
    if (mediaNotLoaded_) {
        mediaNotLoaded_ = false;
        switchCastToNewTarget();
        return;
    }
    if (!connected || !isConnectedToCastDevice()) return;
    if (auto client = remoteMediaClient()) {
        if (play)
            client->play();
        else
            client->pause();
    }
}

void ChromecastPlayer::reportCastPlayForAnalytics(bool play) {
    if (!hasConnectedCastSession() || !isConnectedToCastDevice()) return;
    CommonTracker::shared()->trackEventWithCategory(
        RootViewController::shared()->nameOfVisibleViewcontroller(), TrackerActions::CHROMECAST_PLAY_PAUSE(),
        play ? TrackerActions::CHROMECAST_PLAY() : TrackerActions::CHROMECAST_PAUSE());
}

double ChromecastPlayer::approximateStreamPosition() {
    const auto& facade = PlayerInterface::shared();
    if (facade->isPlayingChannel())
        return static_cast<double>(lastLiveProgress_ / 100.0f) * facade->currentItemDuration();
    auto& last = lastApproximateStreamPosition();
    if (auto client = remoteMediaClient()) last = client->approximateStreamPosition();
    return last;
}

void ChromecastPlayer::seekToDelta(float seconds) {
    seekToLocation(static_cast<float>(approximateStreamPosition() + seconds));
}

void ChromecastPlayer::seekToLocation(float seconds) {
    if (auto client = remoteMediaClient()) client->seekToTimeInterval(static_cast<double>(seconds));
    seekToLocationSent();
}

void ChromecastPlayer::seekToLocationSent() {
    locationUpdateSentRecently_ = true;
    base::RunLoop::main().after(kLocationUpdateHold, weak_from_this(), [this] { locationUpdateSentRecently_ = false; });
}

}  // namespace radio
