#include "playback/PlayerContainer.h"

#include "downloads/OfflineMediaObject.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerInterface.h"
#include "playback/PodcastPlaybackObject.h"
#include "playback/RadioPlayerController.h"
#include "playback/TNSStreamingLogger.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/RootViewController.h"
#include "uikit/AsyncLoading.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxLogos.h"

#include "core/CategoryDO.h"
#include "core/ChannelDO.h"
#include "core/IllustrationDO.h"
#include "core/MediaElementDO.h"
#include "core/ProgramDO.h"
#include "core/RuntimeSettings.h"
#include "core/WebImageDO.h"
#include "services/HistoryManager.h"
#include "services/ImageService.h"
#include "services/MediaElementsManager.h"
#include "services/PlayQueueManager.h"
#include "services/SingleProgramManager.h"

#include "analytics/MediaAnalyticsClient.h"

#include "ui/Button.h"
#include "ui/ImageView.h"

#include "base/NotificationCenter.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace radio {

UI_DEFINE_VIEW_CLASS(PlayerContainer, ComponentView,
    cls.connections()
        .outlet("bg", &PlayerContainer::bg_)
        .outlet("channelIcon", &PlayerContainer::channelIcon_)
        .outlet("programIcon", &PlayerContainer::programIcon_)
        .outlet("arcView", &PlayerContainer::arcView_)
        .outlet("title", &PlayerContainer::title_)
        .outlet("subTitle", &PlayerContainer::subTitle_)
        .outlet("channelTitle", &PlayerContainer::channelTitle_)
        .outlet("titleWideChannelImage", &PlayerContainer::titleWideChannelImage_)
        .outlet("playPauseIcon", &PlayerContainer::playPauseIcon_)
        .outlet("playPauseButton", &PlayerContainer::playPauseButton_)
        .action("playPause:", static_cast<void (PlayerContainer::*)(ui::Control&)>(&PlayerContainer::playPause));
)

namespace {

void log(const std::string& line) { base::SystemConsole::log(line); }

// Toward zero, as a C cast would, and defined for every float.
long long truncated(float value) {
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18f) return std::numeric_limits<long long>::max();
    if (value <= -9.2e18f) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

std::int32_t truncatedToInt(float value) {
    return static_cast<std::int32_t>(std::clamp<long long>(truncated(value), std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// The history store and the one-shot managers take a text id.
std::string idText(const std::optional<std::string>& id) { return id.value_or(""); }

const std::shared_ptr<TNSStreamingLogger>& streamingLogger() { return TNSStreamingLogger::sharedTNSStreamingLogger(); }

// The chain that waits for the item's duration gives up after this long.
constexpr double kUpdateAfterDurationInterval = 0.1;
constexpr double kUpdateAfterDurationLimit = 10.0;

}  // namespace

const std::shared_ptr<PlayerContainer>& PlayerContainer::shared() {
    static base::SharedSlot<PlayerContainer> slot([](PlayerContainer& container) {
        // The facade and the cast sender hold the container as well.
        container.playerInterface_.reset();
        container.ccPlayer_.reset();
    });
    return slot.get([] {
        auto container = ComponentView::view<PlayerContainer>();
        container->firstSetup();
        PlayerContainer* self = container.get();
        container->bufferingObserver_ =
            container->addBufferingObserver([self](const base::Notification&) { self->bufferingStarted(); });
        return container;
    });
}

void PlayerContainer::firstSetup() {
    refuseToOpenFullScreen_ = false;
    playerController_ = RadioPlayerController::make();
    if (auto label = title()) label->setText("");
    if (auto label = subTitle()) label->setText("");
    if (auto label = channelTitle()) label->setText("");
    fullscreenOpening_ = false;
    mediaAnalyticsBeaconURL_.reset();
}

void PlayerContainer::setCurrentChannel(std::shared_ptr<ChannelDO> channel) {
    currentChannel_ = channel;
    PlayerInterface::shared()->setCurrentChannel(std::move(channel));
}

void PlayerContainer::setCurrentProgramId(std::optional<std::string> programId) {
    currentProgramId_ = programId;
    PlayerInterface::shared()->setCurrentProgramId(std::move(programId));
}

// ---- The bar's texts and icons

void PlayerContainer::setLabelTexts(const std::string& titleText, const std::string& subTitleText) {
    if (auto label = title()) label->setText(titleText);
    if (auto label = subTitle()) label->setText(subTitleText);
    if (auto label = channelTitle()) label->setText("");
    if (auto label = titleWideChannelImage()) label->setText("");
}

void PlayerContainer::showProgramIcon(bool show) {
    if (auto icon = programIcon()) icon->setHidden(!show);
    if (auto icon = channelIcon()) icon->setHidden(show);
}

void PlayerContainer::updateChannelIcon(const std::shared_ptr<ChannelDO>& channel) {
    if (auto icon = programIcon()) icon->setHidden(true);
    if (auto icon = channelIcon(); icon && channel)
        icon->setImage(YoxLogos::darkLogoForChannelId(idText(channel->channelId())));
}

// The now-playing artwork of the lock screen comes with the bar's
// now-playing writer.
void PlayerContainer::updateChannelImage(const std::optional<std::string>&) {}

// ---- Channel requests

void PlayerContainer::playChannel(const std::shared_ptr<ChannelDO>& channel) {
    if (!channel) return;
    auto& tracker = CommonTracker::shared();
    for (long long dimension : {1, 10, 2, 3, 4, 5}) tracker->setEventDimension(dimension, std::nullopt);
    stopMediaAnalytics();
    offlineMediaObject_.reset();
    podcast_.reset();
    if (auto arc = arcView()) arc->setImage(nullptr);
    updatePlayProgress();

    if (isPlayingChannelId(channel->channelId()) && intervalBehindLive() == 0.0) {
        // The channel stands at the live edge already.
        if (playerInterface_ && playerInterface_->isPlaying()) return;
        if (playerInterface_ && playerInterface_->isConnectedToCastDevice()) return;
        playPause();
        return;
    }
    playChannel(channel, 0);
    layoutSubviews();
}

void PlayerContainer::playChannel(const std::shared_ptr<ChannelDO>& channel, float offset) {
    if (!channel) return;
    const auto channelId = channel->channelId();
    if (currentProgramId_)
        reportProgressForProgram();
    else if (currentChannel_ && currentChannel_->channelId() != channelId)
        reportProgressForChannel();
    stopMediaAnalytics();

    std::weak_ptr<PlayerInterface> facade = PlayerInterface::shared();
    MediaElementsManager::fetchMediaElementById(idText(channelId), PlayerInterface::shared(),
                                                [facade](const base::Notification& notification) {
                                                    if (auto f = facade.lock())
                                                        f->playChannelWithMediaElementNotification(notification);
                                                });

    auto& tracker = CommonTracker::shared();
    if (offset < 0)
        tracker->trackEventWithCategory(TrackerCategories::LIVE_START_TIME(), TrackerActions::FROM_LIVE_BUFFER(),
                                        channelId, truncated(offset));
    else
        tracker->trackEventWithCategory(TrackerCategories::LIVE_START_TIME(), TrackerActions::FROM_LIVE(), channelId);

    if (auto arc = arcView()) arc->setImage(nullptr);
    setLabelTexts("", "");

    fullscreenPlayerOffset_ = offset;
    playerStartOffset_ = offset;
    channelBarWidth_ = 0;
    restartPlayTarget_ = 0;
    channelStartIndex_ = 0;
    numberOfSecondsChannelPlayed_ = 0;
    lastUpdateStartRangeDate_.reset();
    podcast_.reset();
    offlineMediaObject_.reset();

    base::NotificationCenter::defaultCenter()->post(kBufferingNotification);
    if (offset == 0.0f) updatePlayProgress();
    updateChannelPlayDate(idText(channelId));
    // Another item stops while this one loads; the loaded channel goes on.
    if (playerInterface_ && playerInterface_->isPlaying() && !isPlayingChannelId(channelId)) pause();
    if (auto icon = programIcon()) icon->setHidden(true);

    setCurrentChannel(channel);
    setCurrentProgramId(std::nullopt);
    currentCategoryId_.reset();
    PlayerInterface::shared()->setCurrentMediaElementDO(nullptr);

    lastChannelProgramID_ = kTNSSetupMarker;
    restartPlayQueueManager();
    lastChannelProgramID_.reset();

    streamingLogger()->stopLogger();
    streamingLogger()->playingSessionFinished();

    auto illustrations = channel->illustration();
    if (!illustrations.empty() && illustrations.front()) {
        auto largest = illustrations.front()->largestImage();
        updateChannelImage(largest ? largest->imageUrl() : std::nullopt);
    }
    updateChannelIcon(channel);
}

void PlayerContainer::restartPlayQueueManager() {
    auto& queue = PlayQueueManager::shared();
    playQueueRegistration_.reset();
    std::weak_ptr<PlayerContainer> weak = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    playQueueRegistration_ = queue->listen([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->playerContainerPlayQueueUpdated(notification);
    });
    queue->playerStartedPlayingChannel(idText(currentChannel_ ? currentChannel_->channelId() : std::nullopt));
}

// The bar's labels and the streaming measurement follow the now-playing
// item with the bar.
void PlayerContainer::playerContainerPlayQueueUpdated(const base::Notification&) {}

void PlayerContainer::updateChannelPlayDate(const std::string& channelId) {
    HistoryManager::updateChannelPlayDate(channelId);
}

// ---- Programme requests

void PlayerContainer::playProgramById(const std::string& programId) { playProgramById(programId, 0, false); }

void PlayerContainer::playProgramById(const std::string& programId, float offset, bool resumeFromHistory) {
    if (offset == 0.0f && isPlayingProgramId(programId)) {
        if (playerInterface_ && playerInterface_->isPlaying()) return;
        playPause();
        return;
    }
    if (resumeFromHistory) updatePlayProgress();
    if (currentProgramId_ && *currentProgramId_ != programId)
        reportProgressForProgram();
    else if (currentChannel_)
        reportProgressForChannel();
    setCurrentProgramId(programId);

    auto& tracker = CommonTracker::shared();
    tracker->setEventDimension(1, programId);
    tracker->setEventDimension(10, programId);
    for (long long dimension : {2, 3, 4, 5}) tracker->setEventDimension(dimension, std::nullopt);
    tracker->trackEventWithCategory(TrackerCategories::PLAY(),
                                    offset > 0 && resumeFromHistory ? TrackerActions::RESUMED() : TrackerActions::PROGRAM(),
                                    programId);
    if (offset > 0)
        tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_START_TIME(), TrackerActions::FROM_TIME(), programId,
                                        truncated(offset));
    else
        tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_START_TIME(), TrackerActions::FROM_START(),
                                        programId);

    numberOfSecondsChannelPlayed_ = 0;
    playerStartOffset_ = offset;
    ChromecastPlayer::shared()->setCastingOffset(truncatedToInt(offset));
    fullscreenPlayerOffset_ = 0;
    streamingLogger()->stopLogger();
    streamingLogger()->playingSessionFinished();

    channelBarWidth_ = 0;
    restartPlayTarget_ = 0;
    channelStartIndex_ = 0;
    lastUpdateStartRangeDate_.reset();
    offlineMediaObject_.reset();
    podcast_.reset();
    setCurrentChannel(nullptr);
    lastChannelProgramID_.reset();
    PlayerInterface::shared()->setCurrentChannelMediaElementDO(nullptr);

    base::NotificationCenter::defaultCenter()->post(kBufferingNotification);

    std::weak_ptr<PlayerContainer> weak = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    auto target = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    MediaElementsManager::fetchMediaElementById(programId, target, [weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->elementFetched(notification);
    });
    currentCategoryId_.reset();
    SingleProgramManager::fetchProgramId(idText(currentProgramId_), target,
                                         [weak](const base::Notification& notification) {
                                             if (auto self = weak.lock()) self->programDoFetched(notification);
                                         });
    layoutSubviews();
}

void PlayerContainer::elementFetched(const base::Notification& notification) {
    const auto& userInfo = notification.userInfo;
    auto element = MediaElementsManager::isError(userInfo)
                       ? nullptr
                       : MediaElementsManager::data(userInfo)[std::size_t{0}].objectAs<MediaElementDO>();
    if (!element) {
        // An error, or an answer without an element: the new item does not
        // play, and what played before goes on.
        if (!refuseToOpenFullScreen_) RootViewController::shared()->prepareForFullExitFullScreen();
        auto error = MediaElementsManager::error(userInfo);
        log("Player error - elementFetched: " + (error ? error->description() : std::string("no media element")));
    } else if (playerInterface_) {
        playerInterface_->setCurrentMediaElementDO(element);
        if (playerInterface_->currentMediaElementDO()) playMediaElement(playerInterface_->currentMediaElementDO());
    }
    updateProgramImage();
}

void PlayerContainer::programDoFetched(const base::Notification& notification) {
    if (SingleProgramManager::isError(notification.userInfo)) return;
    auto program = SingleProgramManager::data(notification.userInfo).objectAs<ProgramDO>();
    auto category = program ? program->category() : nullptr;
    currentCategoryId_ = category ? category->categoryId() : std::nullopt;
}

void PlayerContainer::playMediaElement(const std::shared_ptr<MediaElementDO>& element) {
    if (!element) return;
    auto& tracker = CommonTracker::shared();
    tracker->setEventDimension(1, element->elementId());
    tracker->setEventDimension(10, element->elementId());
    tracker->setEventDimension(2, element->title());
    // A date written dd.mm.yyyy: the year, the month and the day.
    if (auto date = element->episodeNumberOrDate(); date && date->size() == 10) {
        tracker->setEventDimension(3, date->substr(6));
        tracker->setEventDimension(4, date->substr(3, 2));
        tracker->setEventDimension(5, date->substr(0, 2));
    }
    if (!playerInterface_ || !playerInterface_->isConnectedToCastDevice()) pause();
    playMediaElementCommonSetup(element);
    stopMediaAnalytics();
    std::weak_ptr<PlayerContainer> weak = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    PlayerInterface::shared()->playOnDemandWithMediaElement(element, [weak] {
        if (auto self = weak.lock()) self->openFullscreenPlayerOnSelection();
    });
}

void PlayerContainer::playMediaElementCommonSetup(const std::shared_ptr<MediaElementDO>& element) {
    if (!element) return;
    PlayQueueManager::shared()->stopUpdates();
    channelStartIndex_ = 0;
    channelBarWidth_ = 0;
    fullscreenPlayerOffset_ = 0;
    HistoryManager::updateProgramHistoryWithMediaElement(element);
    setLabelTexts(element->title().value_or(""), "");
    showProgramIcon(true);
    auto images = element->images();
    auto icon = images ? images->iconImage() : nullptr;
    auto url = icon ? icon->imageUrl() : std::nullopt;
    if (auto view = programIcon(); view && url) AsyncLoading::setImageWithURL(view, *url, nullptr);
}

void PlayerContainer::updateProgramImage() {
    auto element = PlayerInterface::shared()->currentMediaElementDO();
    auto images = element ? element->images() : nullptr;
    auto largest = images ? images->largestImage() : nullptr;
    auto url = largest ? largest->imageUrl() : std::nullopt;
    programImageSubscription_.dispose();
    std::weak_ptr<PlayerContainer> weak = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    std::weak_ptr<MediaElementDO> wanted = element;
    // Only for the element it was read for: a later item's image wins.
    auto apply = [weak, wanted, hadElement = element != nullptr](gfx::ImagePtr image) {
        auto self = weak.lock();
        if (!self) return;
        auto current = PlayerInterface::shared()->currentMediaElementDO();
        if (hadElement ? current != wanted.lock() : current != nullptr) return;
        self->lastProgramImage_ = std::move(image);
    };
    if (!url) {
        apply(nullptr);
        return;
    }
    // The image is downloaded and decoded off the main thread and handed back to it.
    programImageSubscription_ = ImageService::shared()->downloadImage(*url).subscribe(
        [apply](const gfx::ImagePtr& image) { apply(image); }, [apply](const base::ErrorPtr&) { apply(nullptr); });
}

void PlayerContainer::updateMediaElementFromCast(const std::string& programId) {
    startPlaying_ = false;
    if (!ChromecastPlayer::shared()->isConnectedToCastDevice()) return;
    clearPlayerData();
    setCurrentProgramId(programId);
    std::weak_ptr<PlayerInterface> facade = PlayerInterface::shared();
    MediaElementsManager::fetchMediaElementById(programId, PlayerInterface::shared(),
                                                [facade](const base::Notification& notification) {
                                                    if (auto f = facade.lock())
                                                        f->setProgramFromCastWithMediaElementNotification(notification);
                                                });
}

// ---- Podcast episodes and downloaded items

void PlayerContainer::playPodcast(const std::shared_ptr<PodcastPlaybackObject>& episode) {
    if (!episode) return;
    PlayQueueManager::shared()->stopUpdates();
    playerStartOffset_ = HistoryManager::playedDurationForProgramId(episode->podcastEpisodeId());
    PlayerInterface::shared()->setCurrentMediaElementDO(episode->mockMediaElement());
    setCurrentChannel(nullptr);
    lastChannelProgramID_.reset();
    offlineMediaObject_.reset();
    podcast_ = episode;
    setCurrentProgramId(episode->podcastEpisodeId());

    setLabelTexts(episode->title(), "");
    showProgramIcon(true);
    std::weak_ptr<PlayerContainer> weak = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    programIconSubscription_.dispose();
    if (episode->imageURLString()) {
        programIconSubscription_ = ImageService::shared()->downloadImageSignalWithUrlString(*episode->imageURLString())
                                       .subscribeNext([weak](const gfx::ImagePtr& image) {
                                           auto self = weak.lock();
                                           auto icon = self ? self->programIcon() : nullptr;
                                           if (icon) icon->setImage(image);
                                       });
    }
    reportOfflinePlay();

    auto url = net::URL::parse(episode->mediaLink());
    if (!url) {
        log("Player error - playPodcast: the media link is no URL: " + episode->mediaLink());
        return;
    }
    playLocalURL(*url, [weak, episode] {
        auto self = weak.lock();
        if (!self) return;
        self->openFullPlayerAnimated(true, self->controllerForFullscreenWithPodcast(episode, false));
        self->layoutSubviews();
    });
}

void PlayerContainer::playDownloadedProgram(const std::shared_ptr<OfflineMediaObject>& item) {
    const auto element = item ? item->mediaElement() : nullptr;
    if (!element) {
        log("Player error - playDownloadedProgram: the item has no media element");
        return;
    }
    PlayQueueManager::shared()->stopUpdates();
    playerStartOffset_ = HistoryManager::playedDurationForProgramId(element->elementId());
    PlayerInterface::shared()->setCurrentMediaElementDO(element);
    setCurrentChannel(nullptr);
    lastChannelProgramID_.reset();
    offlineMediaObject_ = item;
    podcast_.reset();
    setCurrentProgramId(element->elementId());

    setLabelTexts(element->title().value_or(""), element->episodeNumberOrDate().value_or(""));
    if (auto icon = programIcon()) {
        auto cover = item->fullImagePath() ? gfx::Image::contentsOfFile(*item->fullImagePath()).image : nullptr;
        icon->setImage(cover);
    }
    showProgramIcon(true);
    reportOfflinePlay();

    auto url = item->fullMediaPath() ? net::URL::fileURLWithPath(*item->fullMediaPath()) : std::nullopt;
    if (!url) {
        log("Player error - playDownloadedProgram: the item has no audio file");
        return;
    }
    std::weak_ptr<PlayerContainer> weak = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    playLocalURL(*url, [weak, item] {
        auto self = weak.lock();
        if (!self) return;
        self->openFullPlayerAnimated(true, self->controllerForFullscreenWithOfflineMediaObject(item, false));
        self->layoutSubviews();
    });
}

// The report of offline plays comes with the measurement hooks.
void PlayerContainer::reportOfflinePlay() {}

// ---- URL hand-overs

void PlayerContainer::playURL(const net::URL& url) {
    storeLastPlayed();
    std::weak_ptr<PlayerContainer> weak = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    playerController_->setURL(url, playerStartOffset_, startPlaying_, {}, false, [weak] {
        if (auto self = weak.lock()) self->openFullscreenPlayerOnSelection();
    });
    if (!startPlaying_) {
        pause();
        playerController_->resetPause();
    }
    startPlaying_ = true;
    TNSStreamLoggingStartupHelper();
}

void PlayerContainer::playLocalURL(const net::URL& url, std::function<void()> whenReadyForFullscreen) {
    stopMediaAnalytics();
    playerController_->setURL(url, playerStartOffset_, true, {}, true, std::move(whenReadyForFullscreen));
    if (!startPlaying_) {
        pause();
        playerController_->resetPause();
    }
    startPlaying_ = true;
}

// ---- Observers

void PlayerContainer::addPlayPauseObserver(const void* observer, Observer selector) {
    base::NotificationCenter::defaultCenter()->addObserver(observer, RadioPlayerController::kPlayPauseNotification,
                                                           std::move(selector));
}

base::ObserverToken PlayerContainer::addPlayPauseObserver(Observer selector) {
    return base::NotificationCenter::defaultCenter()->observe(RadioPlayerController::kPlayPauseNotification,
                                                              std::move(selector));
}

void PlayerContainer::removePlayPauseObserver(const void* observer) {
    base::NotificationCenter::defaultCenter()->removeObserver(observer, RadioPlayerController::kPlayPauseNotification);
}

void PlayerContainer::addBufferingObserver(const void* observer, Observer selector) {
    base::NotificationCenter::defaultCenter()->addObserver(observer, kBufferingNotification, std::move(selector));
}

base::ObserverToken PlayerContainer::addBufferingObserver(Observer selector) {
    return base::NotificationCenter::defaultCenter()->observe(kBufferingNotification, std::move(selector));
}

void PlayerContainer::removeBufferingPauseObserver(const void* observer) {
    base::NotificationCenter::defaultCenter()->removeObserver(observer, kBufferingNotification);
}

void PlayerContainer::bufferingStarted() {
    auto icon = playPauseIcon();
    if (!icon) return;
    icon->setTransform(gfx::AffineTransform::makeScale(1.0, 1.0));
    ui::View::animate(
        0.4, 0,
        ui::AnimationOptions::Repeat | ui::AnimationOptions::Autoreverse | ui::AnimationOptions::CurveEaseOut,
        [icon] { icon->setTransform(gfx::AffineTransform::makeScale(1.05, 1.05)); }, [](bool) {});
}

// ---- Play, pause and the full-screen player

void PlayerContainer::play() {
    if (playerInterface_ && playerInterface_->isConnectedToCastDevice()) {
        playerInterface_->play();
        return;
    }
    playerController_->play();
    updatePlayProgress();
}

void PlayerContainer::pause() {
    if (playerInterface_ && playerInterface_->isConnectedToCastDevice()) {
        playerInterface_->pause();
        pauseDevice();
        return;
    }
    playerController_->pause();
    if (streamingLogger()->isLogging()) streamingLogger()->stopLogger();
}

void PlayerContainer::skipForward() { PlayerInterface::shared()->seekToDelta(15); }
void PlayerContainer::skipBack() { PlayerInterface::shared()->seekToDelta(-15); }

void PlayerContainer::pauseDevice() {
    playerController_->pause();
    playerController_->resetPause();
}

// The choice of the district channel and the ripple of the toggle come
// with the bar.
void PlayerContainer::playPause() {
    startPlaying_ = true;
    if (!playerInterface_) return;
    if (playerInterface_->isPlaying())
        playerInterface_->pause();
    else
        playerInterface_->play();
}

void PlayerContainer::openFullscreenPlayerOnSelection() {
    if (!refuseToOpenFullScreen_) {
        openFullPlayerAnimated(true, controllerForCurrentStateWithDelayedDisplay(true));
        scheduleUpdateAfterDuration();
    }
    refuseToOpenFullScreen_ = false;
}

std::shared_ptr<ui::ViewController> PlayerContainer::controllerForCurrentStateWithDelayedDisplay(bool delayed) {
    std::shared_ptr<ui::ViewController> controller;
    if (offlineMediaObject_)
        controller = controllerForFullscreenWithOfflineMediaObject(offlineMediaObject_, false);
    else if (podcast_)
        controller = controllerForFullscreenWithPodcast(podcast_, false);
    else if (playerInterface_ && playerInterface_->currentMediaElementDO())
        controller = controllerForFullScreenWithMediaElement(playerInterface_->currentMediaElementDO(), delayed);
    else if (playerInterface_ && playerInterface_->currentChannel())
        controller = controllerForFullScreenWithChannel(currentChannel_);
    if (controller) CommonTracker::shared()->trackScreen(TrackerActions::PLAYER());
    return controller;
}

std::shared_ptr<FullscreenPlayerOnDemandViewController> PlayerContainer::controllerForFullScreenWithMediaElement(
    const std::shared_ptr<MediaElementDO>& element, bool shouldDelayDisplay) {
    return FullscreenPlayerOnDemandViewController::initWithMediaElement(element, shouldDelayDisplay);
}

std::shared_ptr<FullscreenPlayerOnDemandViewController> PlayerContainer::controllerForFullscreenWithOfflineMediaObject(
    const std::shared_ptr<OfflineMediaObject>& item, bool shouldDelayDisplay) {
    return FullscreenPlayerOnDemandViewController::initWithOfflineMediaObject(item, shouldDelayDisplay);
}

std::shared_ptr<FullscreenPlayerOnDemandViewController> PlayerContainer::controllerForFullscreenWithPodcast(
    const std::shared_ptr<PodcastPlaybackObject>& episode, bool shouldDelayDisplay) {
    return FullscreenPlayerOnDemandViewController::initWithPodcast(episode, shouldDelayDisplay);
}

std::shared_ptr<FullscreenPlayerChannelViewController> PlayerContainer::controllerForFullScreenWithChannel(
    const std::shared_ptr<ChannelDO>& channel) {
    return FullscreenPlayerChannelViewController::initWithChannel(channel);
}

void PlayerContainer::openFullPlayerAnimated(bool animated, const std::shared_ptr<ui::ViewController>& controller) {
    if (!controller) return;
    // The bar's presentation and dismissal animators take it over.
    controller->setModalPresentationStyle(ui::ModalPresentationStyle::Custom);
    RootViewController::shared()->presentViewController(controller, animated);
    fullscreenOpening_ = true;
    scheduleUpdateAfterDuration();
}

void PlayerContainer::scheduleUpdateAfterDuration() {
    // One chain at a time: a new one replaces the one that waits.
    if (updateAfterDurationTimer_) updateAfterDurationTimer_->invalidate();
    updateAfterDurationDeadline_ = base::Date::now().addingTimeInterval(kUpdateAfterDurationLimit);
    std::weak_ptr<const void> owner = sharedFromThis();
    updateAfterDurationTimer_ =
        base::Timer::singleShot(kUpdateAfterDurationInterval, owner, [this] { updateAfterDuration(); });
}

void PlayerContainer::updateAfterDuration() {
    if (currentItemDuration() > 0) {
        if (updateAfterDurationTimer_) updateAfterDurationTimer_->invalidate();
        updateAfterDurationDeadline_.reset();
        RootViewController::shared()->updateOpenFullscreenPlayer();
        return;
    }
    if (!updateAfterDurationDeadline_)
        updateAfterDurationDeadline_ = base::Date::now().addingTimeInterval(kUpdateAfterDurationLimit);
    if (base::Date::now().timeIntervalSince(*updateAfterDurationDeadline_) >= 0) {
        log("PlayerContainer updateAfterDuration: the item has no duration; the full-screen player is not refreshed");
        updateAfterDurationDeadline_.reset();
        return;
    }
    if (updateAfterDurationTimer_) updateAfterDurationTimer_->invalidate();
    std::weak_ptr<const void> owner = sharedFromThis();
    updateAfterDurationTimer_ =
        base::Timer::singleShot(kUpdateAfterDurationInterval, owner, [this] { updateAfterDuration(); });
}

void PlayerContainer::clearPlayerData() {
    setCurrentChannel(nullptr);
    setCurrentProgramId(std::nullopt);
}

// ---- Progress and measurement

// The progress tick takes the facade and the cast sender; the writes of
// the listening progress come with the history work.
void PlayerContainer::updatePlayProgress() {
    playerInterface_ = PlayerInterface::shared();
    ccPlayer_ = ChromecastPlayer::shared();
}

// The last played item is stored with the history work.
void PlayerContainer::storeLastPlayed() {}

void PlayerContainer::stopMediaAnalytics() {
    if (!mediaAnalyticsBeaconURL_) return;
    analytics::MediaAnalyticsClient::shared()->reportCompletion();
    mediaAnalyticsBeaconURL_.reset();
}

// Reporting for the element starts with the measurement hooks; a session
// that runs always ends here.
void PlayerContainer::setupMediaAnalytics(const std::shared_ptr<MediaElementDO>&) { stopMediaAnalytics(); }

void PlayerContainer::setupMediaAnalyticsFromBackground() {
    auto& facade = PlayerInterface::shared();
    if (isPlayingChannel() && facade->currentChannelMediaElementDO())
        setupMediaAnalytics(facade->currentChannelMediaElementDO());
    else if (isPlayingProgram() && facade->currentMediaElementDO())
        setupMediaAnalytics(facade->currentMediaElementDO());
}

// ---- State queries

bool PlayerContainer::isPlayingChannelId(const std::optional<std::string>& channelId) const {
    auto current = currentChannel_ ? currentChannel_->channelId() : std::nullopt;
    return channelId && current && *channelId == *current;
}

bool PlayerContainer::isPlayingProgramId(const std::optional<std::string>& programId) const {
    return programId && currentProgramId_ && *programId == *currentProgramId_;
}

// A distance that is not a number is not live.
bool PlayerContainer::isPlayingLive() const { return intervalBehindLive() < 15.0; }

double PlayerContainer::progressFromZeroInSeconds() const {
    return playerController_ ? static_cast<double>(playerController_->progressFromZeroInSeconds()) : 0.0;
}

double PlayerContainer::currentItemDuration() const {
    if (isPlayingChannel()) return RuntimeSettings::defaultLiveBufferDuration();
    return playerController_ ? static_cast<double>(playerController_->currentItemDuration()) : 0.0;
}

double PlayerContainer::timeAssetHasSpentPaused() const {
    if (playerInterface_ && playerInterface_->isConnectedToCastDevice()) return 0.0;
    return playerController_ ? playerController_->timeAssetHasSpentPaused() : 0.0;
}

double PlayerContainer::intervalBehindLive() const { return timeAssetHasSpentPaused() - fullscreenPlayerOffset_; }

void PlayerContainer::reportProgressForChannel() {}
void PlayerContainer::reportProgressForProgram() {}
void PlayerContainer::playbackFinished() {}
void PlayerContainer::TNSStreamLoggingStartupHelper() {}
// The full channel record from the channel list comes with the progress
// and restart work.
void PlayerContainer::getLastPlayedAndStartPlaying(bool start) {
    startPlaying_ = start;
    const base::Value items = HistoryManager::getLastPlayedChannelOrProgram();
    if (!items.isArray() || items.size() == 0) {
        startPlaying_ = true;
        return;
    }
    if (items[std::size_t{0}].isDictionary() && !items[std::size_t{0}]["title"].isAbsent()) {
        playChannel(ChannelDO::createFromDictionary(items[std::size_t{0}]));
        return;
    }
    const std::string programId = items.size() > 1 ? items[std::size_t{1}].stringValue() : std::string();
    if (programId.empty()) {
        startPlaying_ = true;
        return;
    }
    playProgramById(programId, HistoryManager::playedDurationForProgramId(programId), true);
}
void PlayerContainer::restartPlayingAfterQualityChange() {}

void PlayerContainer::restartChannel() {
    const auto interval = static_cast<float>(intervalBehindLive());
    if (!currentChannel_) return;
    auto label = channelTitle();
    log("\n        --------        Restarting channel " + (label ? label->text() : std::string()) +
        "        --------\n");
    if (interval != 0.0f) {
        char line[96];
        std::snprintf(line, sizeof line, "\n        --------          Channel offset %.0f        --------\n",
                      static_cast<double>(interval));
        log(line);
    }
    playChannel(currentChannel_, -interval);
}

double PlayerContainer::heightOfPlayer() const {
    auto background = bg();
    return background ? background->frame().height() : 0.0;
}

void PlayerContainer::redrawLabels() {
    for (const std::shared_ptr<YoxLabel>& label : {std::shared_ptr<YoxLabel>(title()), std::shared_ptr<YoxLabel>(subTitle()),
                                                  std::shared_ptr<YoxLabel>(channelTitle())})
        if (label) label->redraw();
}

}  // namespace radio
