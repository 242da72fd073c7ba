#include "playback/ChromecastPlayer.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"

#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/TrackerActions.h"
#include "shell/RootViewController.h"

#include "uikit/YxColors.h"

#include "core/ChannelDO.h"
#include "core/RuntimeSettings.h"
#include "core/IllustrationDO.h"
#include "core/MediaElementDO.h"
#include "core/RuntimeSettings.h"
#include "core/WebImageDO.h"

#include "cast/CastContext.h"
#include "cast/CastOptions.h"
#include "cast/CastSession.h"
#include "cast/CastStyle.h"
#include "cast/MediaInformation.h"
#include "cast/MediaStatus.h"
#include "cast/UIMediaController.h"

#include "ui/Appearance.h"
#include "ui/NavigationBar.h"

#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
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

// The receiver's custom data: its place in a live stream, percent of the window.
constexpr const char* kLiveProgressKey = "liveProgress";
// How long after a resumed session in local mode the bar's icon is refreshed.
constexpr double kResumeRefreshDelay = 2.0;
constexpr double kIntroductionOverlayAlpha = 0.85;

// The receiver is given the image as a portrait poster.
constexpr int kCastImageWidth = 480;
constexpr int kCastImageHeight = 720;

}  // namespace

const std::shared_ptr<ChromecastPlayer>& ChromecastPlayer::shared() {
    static base::SharedSlot<ChromecastPlayer> slot;
    return slot.get();
}

// ---- Set-up

void ChromecastPlayer::startChromecast() {
    deviceName_.clear();
    cast::CastOptions options;
    options.receiverApplicationID = RuntimeSettings::SELECTED_CHROMECAST_ID();
    base::SystemConsole::log("Using chromecast ID " + options.receiverApplicationID);
    options.physicalVolumeButtonsWillControlDeviceVolume = true;
    cast::CastContext::setSharedInstanceWithOptions(options);
    // The application's own full-screen player stands in for the package's
    // expanded controls.
    if (auto context = cast::CastContext::sharedInstance()) context->setUseDefaultExpandedMediaControls(false);

    const auto& style = cast::CastStyle::sharedInstance();
    style->setDeviceControlBackgroundColor(YxColors::yx_pampasColor());
    style->setIntroductionOverlayBackgroundColor(gfx::Color::black().withAlpha(kIntroductionOverlayAlpha));
    style->apply();
    ui::Appearance::set<ui::NavigationBar>([](ui::NavigationBar& bar) {
        bar.setBarTintColor(YxColors::yx_pampasColor());
        bar.setTintColor(gfx::Color::black());
        bar.setTranslucent(false);
    });

    castMediaController_ = cast::UIMediaController::make();
    setRemotePlayback(false);

    // The container is reached when the notification comes: at launch it is
    // made only after the sender is set up.
    expandedControlsObserver_ = base::NotificationCenter::defaultCenter()->observe(
        cast::CastContext::kExpandedMediaControlsRequestedNotification,
        [](const base::Notification&) { PlayerContainer::shared()->openFullscreenPlayerOnSelection(); });

    mediaNotLoaded_ = true;
    castImage_.clear();
    hasRemotePlayQueue_ = false;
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
    } else if (container->playerStartOffset() >= 0.0f && !facade->isPlayingChannel()) {
        // A channel's start offset counts from the live edge (0 is the edge),
        // not from the start of the receiver's window: it takes the default.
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

void ChromecastPlayer::switchCastToNewTargetWithOffset(float offset) {
    castingOffset_ = truncatedToInt(offset);
    const auto& container = PlayerContainer::shared();
    container->setChannelStartIndex(static_cast<double>(offset));
    container->setPlayerStartOffset(offset);
    playbackMode_ = 1;
    // Loaded again at the offset rather than sought in what the receiver holds.
    lastContentID_.clear();
    currentChromecastItem_.clear();
    switchToRemotePlayback();
}

void ChromecastPlayer::switchToLocalPlayback() {
    base::SystemConsole::log("switchToLocalPlayback");
    if (playbackMode_ == 1) return;
    const auto& facade = PlayerInterface::shared();
    const auto& container = PlayerContainer::shared();
    if (playbackMode_ == 2) {
        // The device takes an on-demand item over where the receiver last
        // stood with it, not where it was handed over: what was heard on
        // the receiver is not heard again.
        if (!facade->isPlayingChannel()) {
            const auto client = remoteMediaClient();
            const auto& status = client ? client->mediaStatus() : nullptr;
            const auto& media = status ? status->mediaInformation : nullptr;
            const auto programId = facade->currentProgramId();
            if (media && programId && media->contentID() == programId)
                lastRequestedPosition_ = truncatedToInt(client->approximateStreamPosition());
        }
        const std::int32_t position = lastRequestedPosition_;
        setRemotePlayback(false);
        // The facade now moves and pauses the local player only.
        if (!facade->isPlayingChannel()) facade->seekToLocation(static_cast<float>(position));
        facade->pause();
        // The device was paused all along, so its player reports no change:
        // the bar's button, which showed the receiver's state, shows the
        // device's again.
        container->playPauseUpdated(nullptr);
    }
    // The live side follows a channel only: with an on-demand item loaded
    // there is none to follow, and the bar keeps the item's texts.
    if (container->isPlayingChannel()) container->restartPlayQueueManager();
    lastContentID_.clear();
    currentChromecastItem_.clear();
    container->setStartPlaying(true);
}

void ChromecastPlayer::resumeCastingSession(const std::shared_ptr<cast::CastSession>&) {
    if (playbackMode_ == 1) {
        setRemotePlayback(false);
        std::weak_ptr<PlayerContainer> container = PlayerContainer::shared();
        base::RunLoop::main().after(kResumeRefreshDelay, container, [container] {
            if (auto bar = container.lock()) bar->playPauseUpdated(nullptr);
        });
    }
    lastContentID_.clear();
    currentChromecastItem_.clear();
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
        // The hand-over loads without autoplay unless the receiver played
        // already; a play request still means sound.
        if (play && connected && isConnectedToCastDevice())
            if (auto client = remoteMediaClient()) client->play();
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

// ---- What the receiver reports

namespace {

std::optional<float> liveProgressIn(const base::Value& customData) {
    if (!customData.isDictionary()) return std::nullopt;
    const base::Value value = customData[kLiveProgressKey];
    if (value.isNumber()) return static_cast<float>(value.doubleValue());
    if (value.isString()) {
        const std::string text = value.stringValue();
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        if (end != text.c_str() && std::isfinite(parsed)) return static_cast<float>(parsed);
    }
    return std::nullopt;
}

}  // namespace

void ChromecastPlayer::didUpdateMediaStatus(cast::RemoteMediaClient&,
                                            const std::shared_ptr<const cast::MediaStatus>& status) {
    const auto& media = status ? status->mediaInformation : nullptr;
    if (media)
        if (auto progress = liveProgressIn(media->customData())) lastLiveProgress_ = *progress;

    hasRemotePlayQueue_ = status && status->queueItemCount != 0;
    mediaNotLoaded_ = !hasRemotePlayQueue_;

    // An item without an id is nobody's to adopt.
    const auto contentID = media ? media->contentID() : std::nullopt;
    if (contentID && !contentID->empty() && *contentID != lastContentID_) {
        lastContentID_ = *contentID;
        currentChromecastItem_ = *contentID;
        adoptReceiverContent(*media, *contentID);
    }
    PlayerContainer::shared()->updateIconStausFromChromecast(status);
}

void ChromecastPlayer::adoptReceiverContent(const cast::MediaInformation& media, const std::string& contentID) {
    const int type = static_cast<int>(media.streamType());
    if (type != static_cast<int>(cast::MediaStreamType::Live) && type != static_cast<int>(cast::MediaStreamType::Buffered))
        return;
    // The receiver changed to an item of another kind that this sender did
    // not load: the open full-screen player shows something else.
    const auto& root = RootViewController::shared();
    if (lastCCType_ != type && lastChromecastItemRequested_ != contentID && root->isFullscreenPlayerOpen()) {
        root->prepareForFullExitFullScreen();
        root->dismissViewControllerAnimated(true);
    }
    lastCCType_ = type;
    const auto& container = PlayerContainer::shared();
    if (type == static_cast<int>(cast::MediaStreamType::Live)) {
        const auto& metadata = media.metadata();
        const std::string title = metadata ? metadata->string(cast::MediaMetadata::kTitleKey).value_or("") : "";
        container->firstInitWithChannel(ChannelDO::createFromDictionary(base::Dictionary{{"title", title}, {"id", contentID}}));
    } else {
        container->updateMediaElementFromCast(contentID);
    }
}

void ChromecastPlayer::didUpdateMediaMetadata(cast::RemoteMediaClient&,
                                              const std::shared_ptr<const cast::MediaMetadata>& metadata) {
    if (!metadata) return;
    lastMediaMetaData_ = metadata;
    const auto& images = metadata->images();
    if (!images.empty() && !images.front().url.empty()) castImage_ = images.front().url;
    // An open full-screen player shows the receiver's picture; with none
    // known yet it keeps its own.
    const auto& root = RootViewController::shared();
    if (castImage_.empty() || !root->isFullscreenPlayerOpen()) return;
    const auto visible = root->presentedViewController();
    if (auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(visible))
        live->setImagesFromCast(castImage_);
    else if (auto onDemand = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(visible))
        onDemand->setImagesFromCast(castImage_);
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
    std::weak_ptr<ChromecastPlayer> weak = weak_from_this();
    base::RunLoop::main().after(kLocationUpdateHold, weak, [weak] {
        if (auto self = weak.lock()) self->locationUpdateSentRecently_ = false;
    });
}

}  // namespace radio
