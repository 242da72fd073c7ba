/*
 * Runs the player bar and the playback requests behind it: live channels, on-demand programmes,
 * podcast episodes and downloaded items. A channel or programme request first reports progress for
 * what played before, then resets offsets and current ids, and fetches a media element whose
 * answer comes later and is used only if still wanted. Local items skip the fetch. The distance
 * behind live is kept in two parts, a chosen offset and the time spent paused, which the skips
 * move between. Timers refresh the bar, the system's now-playing entry and the stored progress,
 * while a cast connection redirects play, pause and seeks.
 */
#include "playback/PlayerContainer.h"

#include "downloads/OfflineMediaObject.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerDismissAnimationController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "pages/players/FullscreenPlayerPresentAnimationController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerInterface.h"
#include "playback/PodcastPlaybackObject.h"
#include "playback/RadioPlayerController.h"
#include "playback/SystemPlayerManager.h"
#include "playback/TNSStreamingLogger.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "shell/AccessibilityButton.h"
#include "shell/RootViewController.h"
#include "uikit/AsyncLoading.h"
#include "uikit/MaskHelper.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxLogos.h"
#include "uikit/YoxRipple.h"

#include "core/CategoryDO.h"
#include "core/ChannelDO.h"
#include "core/EpgDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/IllustrationDO.h"
#include "core/MediaAssetsLiveDO.h"
#include "core/LiveElementDO.h"
#include "core/MediaAnalyticsDO.h"
#include "core/MediaElementDO.h"
#include "core/PlayQueueDO.h"
#include "core/ProgramDO.h"
#include "core/RuntimeSettings.h"
#include "core/ShortIndexPointDO.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "services/ChannelListManager.h"
#include "services/ConnectionManager.h"
#include "services/HistoryManager.h"
#include "services/ImageService.h"
#include "services/MediaElementsManager.h"
#include "services/PlayQueueManager.h"
#include "services/SingleProgramManager.h"

#include "analytics/MediaAnalyticsClient.h"

#include "cast/MediaMetadata.h"
#include "cast/MediaStatus.h"

#include "net/HttpClient.h"

#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/PercentDrivenInteractiveTransition.h"

#include "base/Bundle.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"
#include "base/WorkQueue.h"

#include <algorithm>
#include <charconv>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace radio {

// Outlets and actions are bound by these strings, which the compiler cannot check against the
// members, so a renamed member must keep its string, odd spelling included. The casts choose the
// overloads that take a control, since playPause and openFullPlayer also exist without an
// argument.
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
        .outlet("radioplayerLabel", &PlayerContainer::radioplayerLabel_)
        .outlet("leftAccessibilityButton", &PlayerContainer::leftAccessibilityButton_)
        .outlet("rightAccessibiltyButton", &PlayerContainer::rightAccessibiltyButton_)
        .action("playPause:", static_cast<void (PlayerContainer::*)(ui::Control&)>(&PlayerContainer::playPause))
        .action("openFullPlayer:", static_cast<void (PlayerContainer::*)(ui::Control&)>(&PlayerContainer::openFullPlayer));
)

namespace {

void log(const std::string& line) { base::SystemConsole::log(line); }

// Toward zero, as a C cast would, and defined for every float.
long long truncated(float value) {
    // Casting NaN or an out-of-range float to an integer is undefined in C++. The bound of 9.2e18
    // lies just under the largest long long, about 9.223e18, so anything near either end is
    // answered before the cast is reached.
    if (std::isnan(value)) return 0;
    if (value >= 9.2e18f) return std::numeric_limits<long long>::max();
    if (value <= -9.2e18f) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

// Seconds as an event's value, with the fraction the offset was given with:
// 125.4f is sent as 125.4, not as the double nearest the float.
double eventValue(float seconds) {
    // to_chars writes the shortest decimal that reads back as the same float, and that text is
    // then read as a double. Widening 125.4f directly would give about 125.4000015. The widened
    // value is the starting value, so it stands if the text cannot be read.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, seconds);
    double value = static_cast<double>(seconds);
    std::from_chars(text, written.ptr, value);
    return value;
}

// Drops the fraction first and then clamps to 32 bits: 125.9 gives 125, 3e9 gives 2147483647, and
// NaN gives 0.
std::int32_t truncatedToInt(float value) {
    return static_cast<std::int32_t>(std::clamp<long long>(truncated(value), std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

// The history store and the one-shot managers take a text id.
std::string idText(const std::optional<std::string>& id) { return id.value_or(""); }

const std::shared_ptr<TNSStreamingLogger>& streamingLogger() { return TNSStreamingLogger::sharedTNSStreamingLogger(); }

// The progress tick writes the listening progress this often.
constexpr double kProgressInterval = 3.0;
// After a network restart an open full-screen live player is laid out again.
constexpr double kRestartRefreshDelay = 2.0;

// The chain that waits for the item's duration gives up after this long.
constexpr double kUpdateAfterDurationInterval = 0.1;
// With one look every 0.1 seconds this allows about a hundred looks.
constexpr double kUpdateAfterDurationLimit = 10.0;

// Whose logo stands 6 points further right, with the programme name under a
// very wide logo fitted to its text: these channels and every channel whose
// id begins with the prefix.
constexpr std::array<const char*, 4> kShiftedLogoChannels = {"yox_jazz", "yox_klassisk", "yox_barn", "yox_nyheter"};
constexpr const char* kShiftedLogoPrefix = "ka";
constexpr double kShiftedLogoOffset = 6.0;

// A live element carrying this id has no programme to measure by; the queue update then uses the
// channel's id instead.
constexpr const char* kUnknownProgramId = "unknown";
constexpr const char* kPlayButtonAccessibilityKey = "historylistitem.playbutton.accessibility";
constexpr const char* kRadioPlayerAccessibilityKey = "playercontainer.radioplayer.accessibility";
constexpr const char* kPauseAccessibilityLabel = "Pause";

// Fills each "%@" in turn.
std::string format(std::string text, const std::vector<std::string>& values) {
    // The search goes on behind each inserted value, so a "%@" inside a value is not filled in its
    // turn. Surplus values are dropped and surplus places stay as they are. "%@: %@" with "Artist"
    // and "Song" becomes "Artist: Song".
    std::size_t at = 0;
    for (const auto& value : values) {
        at = text.find("%@", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

bool hasText(const std::shared_ptr<ui::Label>& label) { return label && !label->text().empty(); }
std::string textOf(const std::shared_ptr<ui::Label>& label) { return label ? label->text() : std::string(); }

bool inBackground() { return ui::Application::shared()->applicationState() == ui::ApplicationState::Background; }

bool hasShiftedLogo(const std::string& channelId) {
    for (const char* id : kShiftedLogoChannels)
        if (channelId == id) return true;
    // A search from position 0 backwards can match only at the very start, which makes this a
    // prefix test that does not scan the rest of the id.
    return channelId.rfind(kShiftedLogoPrefix, 0) == 0;
}

}  // namespace

const std::shared_ptr<PlayerContainer>& PlayerContainer::shared() {
    static base::SharedSlot<PlayerContainer> slot([](PlayerContainer& container) {
        // The facade and the cast sender hold the container as well.
        container.playerInterface_.reset();
        container.ccPlayer_.reset();
    });
    // The set-up is separate from construction because weakSelf needs the shared pointer that owns
    // the view, and that exists only once view() has returned. The buffering observer is added
    // last, when the bar's parts have been prepared.
    return slot.get([] {
        auto container = ComponentView::view<PlayerContainer>();
        container->firstSetup();
        PlayerContainer* self = container.get();
        container->bufferingObserver_ =
            container->addBufferingObserver([self](const base::Notification&) { self->bufferingStarted(); });
        return container;
    });
}

// Callbacks of timers, fetches and observers capture this instead of a shared pointer, so that a
// pending one does not keep the container alive. The static cast is right because the object
// asking is itself a PlayerContainer.
std::weak_ptr<PlayerContainer> PlayerContainer::weakSelf() {
    return std::static_pointer_cast<PlayerContainer>(sharedFromThis());
}

// Runs once, before any request. It makes the player controller that play, pause, seeks and the
// URL hand-overs use without a null test, so it has to come before all of them. The texts are
// emptied so the bar starts without the layout's sample words.
void PlayerContainer::firstSetup() {
    auto weak = weakSelf();
    playPauseObserver_ = addPlayPauseObserver([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->playPauseUpdated(&notification);
    });
    refuseToOpenFullScreen_ = false;
    playerController_ = RadioPlayerController::make();
    auto pan = std::make_shared<ui::PanGestureRecognizer>();
    pan->addTarget(this, [weak](ui::GestureRecognizer& gesture) {
        if (auto self = weak.lock()) self->handlePan(gesture);
    });
    addGestureRecognizer(pan);
    if (auto label = title()) label->setText("");
    if (auto label = subTitle()) label->setText("");
    if (auto label = channelTitle()) label->setText("");
    setBackgroundColor(gfx::Color::clear());
    // Half the height as radius gives a circle only for a square icon, and the radius is taken
    // from the frame at set-up.
    if (auto icon = programIcon()) MaskHelper::maskViewCircular(*icon, static_cast<float>(icon->frame().height() / 2));
    startKeepAlive();
    fullscreenOpening_ = false;
    mediaAnalyticsBeaconURL_.reset();
    if (auto label = radioplayerLabel()) label->setAccessibilityLabel(localized(kRadioPlayerAccessibilityKey));
}

std::string PlayerContainer::localized(const std::string& key) const {
    return base::Bundle::main()->localizedString(key);
}

// The container and the facade each hold the current channel, and both are set here so that they
// cannot drift apart. Change the channel through this method and not through the member; null
// means no channel is loaded.
void PlayerContainer::setCurrentChannel(std::shared_ptr<ChannelDO> channel) {
    currentChannel_ = channel;
    PlayerInterface::shared()->setCurrentChannel(std::move(channel));
}

// Keeps the facade's copy in step, as setCurrentChannel does. Because it also clears the wait for
// an element, a programme request must set programAwaitingElement_ after this call, or the wait
// would be lost at once.
void PlayerContainer::setCurrentProgramId(std::optional<std::string> programId) {
    // Whatever is loaded now (a programme request sets its wait again).
    programAwaitingElement_.reset();
    currentProgramId_ = programId;
    PlayerInterface::shared()->setCurrentProgramId(std::move(programId));
}

// ---- The bar's texts and icons

void PlayerContainer::setLabelTexts(const std::string& titleText, const std::string& subTitleText) {
    // The two labels not named by the parameters are emptied as well, otherwise a channel name
    // from the item before would stand beside the new texts.
    if (auto label = title()) label->setText(titleText);
    if (auto label = subTitle()) label->setText(subTitleText);
    if (auto label = channelTitle()) label->setText("");
    if (auto label = titleWideChannelImage()) label->setText("");
}

// Shows exactly one of the two icons. The next layoutSubviews decides again from whether a channel
// is loaded, so this only bridges the time until then.
void PlayerContainer::showProgramIcon(bool show) {
    if (auto icon = programIcon()) icon->setHidden(!show);
    if (auto icon = channelIcon()) icon->setHidden(show);
}

void PlayerContainer::updateChannelIcon(const std::shared_ptr<ChannelDO>& channel) {
    if (auto icon = programIcon()) icon->setHidden(true);
    if (auto icon = channelIcon(); icon && channel)
        icon->setImage(YoxLogos::darkLogoForChannelId(idText(channel->channelId())));
}

// Loads the picture the system's now-playing entry shows for a channel. The URL last asked for is
// remembered, so the frequent queue updates with an unchanged picture cost no new download. A
// missing URL never counts as a repeat and goes on to clear the picture.
void PlayerContainer::updateChannelImage(const std::optional<std::string>& urlString) {
    if (urlString && lastRequestedChannelImageURL_ && *urlString == *lastRequestedChannelImageURL_) return;
    lastRequestedChannelImageURL_ = urlString;
    // Cancelling cannot call back an answer that is already being decoded. The number can: if
    // request 4 is still decoding when request 5 begins, its answer finds 5 in the member and is
    // dropped.
    const std::uint64_t request = ++channelImageRequest_;
    channelImageTask_.cancel();
    auto url = urlString ? net::URL::parse(*urlString) : std::nullopt;
    // Without a usable URL the old picture goes at once, so that the new channel is not shown with
    // the picture of the one before.
    if (!url) {
        lastChannelImage_.reset();
        return;
    }
    // Read and decoded off the main thread; only the answer to the URL
    // still last asked for is kept.
    auto weak = weakSelf();
    auto apply = [weak, request](gfx::ImagePtr image) {
        auto self = weak.lock();
        if (!self || self->channelImageRequest_ != request) return;
        self->lastChannelImage_ = std::move(image);
    };
    channelImageTask_ = net::HttpClient::shared()->send(
        net::HttpRequest(url->absoluteString()), [apply](const net::HttpResult& result) {
            if (!result.ok() || !result.response) {
                apply(nullptr);
                return;
            }
            // The result is only lent to this callback, so the bytes are copied into a shared
            // string that the background work can own.
            auto body = std::make_shared<std::string>(result.response->body);
            base::WorkQueue::global(base::WorkQueue::Priority::Background).async([apply, body] {
                auto decoded = gfx::Image::decode(reinterpret_cast<const std::uint8_t*>(body->data()), body->size());
                gfx::ImagePtr image = decoded.image;
                // The member is read and written on the main thread only, which is why the decoded
                // image is posted back before it is stored.
                base::RunLoop::main().post([apply, image] { apply(image); });
            });
        });
}

// ---- Channel requests

void PlayerContainer::playChannel(const std::shared_ptr<ChannelDO>& channel) {
    // The entry for a channel chosen by hand, always aimed at the live edge. It drops any podcast
    // or downloaded item first, since those would otherwise still decide which full-screen player
    // opens.
    if (!channel) return;
    auto& tracker = CommonTracker::shared();
    // The dimensions describe an on-demand item; left set, they would be attached to the events of
    // the live channel.
    for (long long dimension : {1, 10, 2, 3, 4, 5}) tracker->setEventDimension(dimension, std::nullopt);
    stopMediaAnalytics();
    offlineMediaObject_.reset();
    podcast_.reset();
    if (auto arc = arcView()) arc->setImage(nullptr);
    // Besides the progress chain, this call binds playerInterface_ and ccPlayer_. The tests below
    // rely on that for the first request after launch, when both are still null.
    updatePlayProgress();

    // The distance is exactly 0 only with no chosen offset and no paused time. A channel paused
    // for 30 seconds stands 30 behind and is therefore loaded again at the live edge. At the edge
    // itself, a channel that plays or is cast is left alone, and one that stands still is merely
    // resumed.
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

// The offset is in seconds, 0 for the live edge and negative for a place behind it: -120 starts
// two minutes back. The order matters: progress of the outgoing item is reported while its id and
// played seconds are still in the members, and those are overwritten further down.
void PlayerContainer::playChannel(const std::shared_ptr<ChannelDO>& channel, float offset) {
    if (!channel) return;
    const auto channelId = channel->channelId();
    if (currentProgramId_)
        reportProgressForProgram();
    else if (currentChannel_ && currentChannel_->channelId() != channelId)
        reportProgressForChannel();
    stopMediaAnalytics();

    // Only the answer to the latest channel request plays, and only while
    // that channel is still the current one: the answer for a channel chosen
    // before, or before a programme or episode, may come after the answer
    // for what was chosen since, and must not take its place (nor close its
    // cover when it fails).
    const std::uint64_t request = ++channelRequest_;
    // The facade is held weakly too, so that an answer after either object has gone does nothing.
    auto weak = weakSelf();
    std::weak_ptr<PlayerInterface> facade = PlayerInterface::shared();
    MediaElementsManager::fetchMediaElementById(
        idText(channelId), PlayerInterface::shared(),
        [weak, facade, request, channelId](const base::Notification& notification) {
            auto self = weak.lock();
            if (!self || self->channelRequest_ != request) return;
            if (!self->currentChannel_ || self->currentChannel_->channelId() != channelId) return;
            if (auto f = facade.lock()) f->playChannelWithMediaElementNotification(notification);
        });

    auto& tracker = CommonTracker::shared();
    // Only a start behind live carries a value, the offset itself, so a start 30 seconds back is
    // reported as -30.
    if (offset < 0)
        tracker->trackEventWithCategory(TrackerCategories::LIVE_START_TIME(), TrackerActions::FROM_LIVE_BUFFER(),
                                        channelId, eventValue(offset));
    else
        tracker->trackEventWithCategory(TrackerCategories::LIVE_START_TIME(), TrackerActions::FROM_LIVE(), channelId);

    if (auto arc = arcView()) arc->setImage(nullptr);
    setLabelTexts("", "");

    // The first member is the chosen distance that intervalBehindLive subtracts; the second is
    // handed to the player controller with the URL.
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

    // Up to here the old channel had to stay current, because the progress report and the test for
    // pausing compare with it. Clearing the programme id also makes a late programme answer fail
    // its check.
    setCurrentChannel(channel);
    setCurrentProgramId(std::nullopt);
    currentCategoryId_.reset();
    PlayerInterface::shared()->setCurrentMediaElementDO(nullptr);

    // While the marker stands, a queue notification delivered during the restart cannot start the
    // streaming measurement for the new channel. Once it is cleared, the next notification finds
    // no stored id, differs from it, and starts the measurement.
    lastChannelProgramID_ = kTNSSetupMarker;
    restartPlayQueueManager();
    lastChannelProgramID_.reset();

    // Closes the measurement of the item before. The new one is begun by the URL hand-over or by a
    // queue update.
    streamingLogger()->stopLogger();
    streamingLogger()->playingSessionFinished();

    auto illustrations = channel->illustration();
    // Only the first illustration is looked at. One without an image URL clears the picture,
    // whereas a channel with no illustration at all leaves it for the queue update to replace.
    if (!illustrations.empty() && illustrations.front()) {
        auto largest = illustrations.front()->largestImage();
        updateChannelImage(largest ? largest->imageUrl() : std::nullopt);
    }
    updateChannelIcon(channel);
}

// The old registration is dropped before the new one is made, so the container listens once
// however many channels are played. Listening begins before the queue is told of the channel, so
// that an answer given at once is heard.
void PlayerContainer::restartPlayQueueManager() {
    auto& queue = PlayQueueManager::shared();
    playQueueRegistration_.reset();
    auto weak = weakSelf();
    playQueueRegistration_ = queue->listen([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->playerContainerPlayQueueUpdated(notification);
    });
    queue->playerStartedPlayingChannel(idText(currentChannel_ ? currentChannel_->channelId() : std::nullopt));
}

// Puts what is on air into the bar, the full-screen live player and the streaming measurement. An
// error or an answer without an item changes no text; it only lays the bar out again.
void PlayerContainer::playerContainerPlayQueueUpdated(const base::Notification& notification) {
    auto item = BaseManager::isError(notification.userInfo)
                    ? nullptr
                    : BaseManager::data(notification.userInfo).objectAs<PlayQueueDO>();
    if (!item) {
        layoutSubviews();
        return;
    }
    const auto element = item->liveElement();
    updateChannelImage(item->imageUrl());
    auto titleLabel = title();
    auto subTitleLabel = subTitle();
    auto channelLabel = channelTitle();
    auto wideLabel = titleWideChannelImage();
    for (const auto& label : {std::shared_ptr<ui::Label>(titleLabel), std::shared_ptr<ui::Label>(subTitleLabel),
                              std::shared_ptr<ui::Label>(channelLabel), std::shared_ptr<ui::Label>(wideLabel)})
        if (label) label->setText("");

    std::string programName;
    // The name comes from the most exact source that has one: the live element's programme, then
    // the queue item's, then the title of the channel.
    if (element && element->programTitle())
        programName = *element->programTitle();
    else if (item->programTitle())
        programName = *item->programTitle();
    else if (currentChannel_)
        programName = currentChannel_->title().value_or("");

    // Next to a very wide logo there is no room for two lines, so the single wide label takes the
    // programme name and the second line is left out. Otherwise music reads "description: title",
    // for instance "Artist: Song", and another element shows its title alone.
    if (!hasVeryWideChannelImage()) {
        std::string second;
        if (element && element->isMusic() && element->elementDescription())
            second = format("%@: %@", {*element->elementDescription(), element->title().value_or("")});
        else if (element && element->title())
            second = *element->title();
        if (subTitleLabel) subTitleLabel->setText(second);
        if (titleLabel) titleLabel->setText(programName);
        if (wideLabel) {
            wideLabel->setText("");
            wideLabel->setHidden(true);
        }
    } else if (wideLabel) {
        wideLabel->setText(programName);
        wideLabel->setHidden(false);
    }
    // Comes after the texts above so that, while casting, what the receiver reports replaces what
    // the queue says.
    setCCMetadata();
    // A title without a second line moves to the label beside the logo. Code that wants the
    // programme name must therefore look in title first and then in channelTitle, as the
    // accessibility label and the now-playing entry do.
    if (hasText(titleLabel) && !hasText(subTitleLabel)) {
        if (channelLabel) channelLabel->setText(titleLabel->text());
        titleLabel->setText("");
        if (subTitleLabel) subTitleLabel->setText("");
    }
    // In the background the texts are still set, because the now-playing entry reads them; the
    // full-screen player, the measurement and the layout are left out.
    if (inBackground()) return;

    auto presented = RootViewController::shared()->presentedViewController();
    // Comparing class objects by address accepts exactly this class, which is what makes the
    // static cast below valid.
    if (presented && &presented->isa() == &FullscreenPlayerChannelViewController::controllerClass())
        std::static_pointer_cast<FullscreenPlayerChannelViewController>(presented)->playQueueUpdated(notification);

    // The streaming measurement starts again whenever the programme on air changes.
    std::optional<std::string> key;
    // An element with a real programme id is measured under it; music between programmes or an
    // unknown id falls back to the channel's id.
    if (element && element->programId() && *element->programId() != kUnknownProgramId)
        key = element->programId();
    else if (currentChannel_)
        key = currentChannel_->channelId();
    // With the last id at "p1", another update for "p1" does nothing, while "p2" is stored and
    // starts the helper. The marker blocks every id while a channel request restarts the queue.
    if (key && lastChannelProgramID_ != key && lastChannelProgramID_ != std::optional<std::string>(kTNSSetupMarker)) {
        lastChannelProgramID_ = key;
        TNSStreamLoggingStartupHelper();
    }
    layoutSubviews();
}

// ---- The bar's cast texts, layout and icon

void PlayerContainer::setCCMetadata() {
    // Shows what the receiver reports in place of the local texts. It is called after each change
    // of text and on each keep-alive tick, since the other writers do not know whether casting is
    // on.
    auto titleLabel = title();
    auto subTitleLabel = subTitle();
    auto channelLabel = channelTitle();
    auto wideLabel = titleWideChannelImage();
    const auto metadata = castConnected() && ccPlayer_ ? ccPlayer_->lastMediaMetaData() : nullptr;
    // Without a connection or without metadata, the three normal labels are made visible again and
    // their texts are left to whoever wrote them.
    if (!metadata) {
        for (const auto& label : {std::shared_ptr<ui::Label>(titleLabel), std::shared_ptr<ui::Label>(subTitleLabel),
                                  std::shared_ptr<ui::Label>(channelLabel)})
            if (label) label->setHidden(false);
        return;
    }
    const auto castTitle = metadata->string(cast::MediaMetadata::kTitleKey).value_or("");
    const auto castSubtitle = metadata->string(cast::MediaMetadata::kSubtitleKey).value_or("");
    if (titleLabel) titleLabel->setText(castTitle);
    if (subTitleLabel) subTitleLabel->setText(castSubtitle);
    // For a channel the wide label has room for one line only, and of the receiver's two texts it
    // takes the subtitle.
    if (wideLabel && isPlayingChannel()) wideLabel->setText(castSubtitle);
    if (channelLabel) channelLabel->setHidden(true);
    // Either the two normal lines or the wide label is shown, never both, since they share the
    // same space.
    const bool veryWide = hasVeryWideChannelImage();
    if (titleLabel) titleLabel->setHidden(veryWide);
    if (subTitleLabel) subTitleLabel->setHidden(veryWide);
    if (wideLabel) wideLabel->setHidden(!veryWide);
}

// Both width tests read the image's own size and not the view's frame, because layoutSubviews
// changes that frame using these answers. Without an image the logo counts as narrow.
bool PlayerContainer::hasWideChannelImage() const {
    auto icon = channelIcon();
    return icon && icon->image() && icon->image()->size().width > kWideLogoWidth;
}

bool PlayerContainer::hasVeryWideChannelImage() const {
    auto icon = channelIcon();
    return icon && icon->image() && icon->image()->size().width > kVeryWideLogoWidth;
}

// Places the logo, the labels and the accessibility elements. Other methods call it directly and
// often, so it computes positions afresh from constants and must give the same result when
// repeated.
void PlayerContainer::layoutSubviews() {
    ComponentView::layoutSubviews();
    auto logo = channelIcon();
    auto background = bg();
    if (logo) logo->setHidden(!isPlayingChannel());
    if (auto icon = programIcon()) icon->setHidden(isPlayingChannel());
    const std::string channelId = currentChannel_ ? idText(currentChannel_->channelId()) : std::string();
    auto wideLabel = titleWideChannelImage();
    if (logo) {
        gfx::Rect frame = logo->frame();
        // A wide logo starts further left and a very wide one higher up, to make room for the text
        // beside or below it.
        frame.origin.x = hasWideChannelImage() ? 18.0 : 35.0;
        frame.origin.y = hasVeryWideChannelImage() ? 15.0 : 25.0;
        // A logo is drawn at its own size, in its proportions, whatever
        // its width.
        if (logo->image() && logo->image()->size().width >= 1 && logo->image()->size().height >= 1) frame.size = logo->image()->size();
        logo->setFrame(frame);
        // For these channels the computed frame is replaced by a fixed one, whatever the size of
        // the image.
        if (RuntimeSettings::needsSimpleChannelLogo(channelId)) {
            logo->setFrame(gfx::Rect(24.0, 25.0, 45.0, 30.0));
            logo->setContentMode(ui::ContentMode::Left);
        } else if (hasShiftedLogo(channelId)) {
            // The shift is added to an origin set anew in this call, so it does not grow with each
            // layout: a narrow logo lands at 35 + 6 = 41 every time.
            frame.origin.x += kShiftedLogoOffset;
            logo->setFrame(frame);
            if (wideLabel) {
                wideLabel->sizeToFit();
                gfx::Rect wide = wideLabel->frame();
                const double backgroundTop = background ? background->frame().minY() : 0.0;
                // Gives the label the same distance from the bottom as the logo has from the top
                // of the background. In a bar 80 high with the background at 10, the logo at 15
                // and a label 20 high, that is 80 - (15 - 10) - 20 = 55.
                wide.origin.y = this->frame().height() - (logo->frame().minY() - backgroundTop) - wide.height();
                wideLabel->setFrame(wide);
            }
        }
        if (wideLabel) {
            gfx::Rect wide = wideLabel->frame();
            // Lines the name up with the logo's final place, so it has to follow every change to
            // the logo's frame above.
            wide.origin.x = logo->frame().minX();
            // Never under the play/pause icon: a longer name is shortened.
            if (auto icon = playPauseIcon())
                wide.size.width = std::min(wide.width(), std::max(0.0, icon->frame().minX() - wide.minX() - 5.0));
            wideLabel->setFrame(wide);
        }
    }
    // The labels come after the logo because channelTitle starts at the logo's right edge, and the
    // accessibility text comes last because it reads which labels are visible.
    setSizeAndPositionOnLabels();
    updateAccessibilityElements();
}

// While something plays the button is always called the same. A stopped item is named in the text,
// so that the listener hears what would start. With nothing loaded there is no label at all.
std::optional<std::string> PlayerContainer::playPauseAccessibilityLabel(bool playing) const {
    if (playing) return std::string(kPauseAccessibilityLabel);
    if (!isPlayingChannel() && !isPlayingProgram()) return std::nullopt;
    // The programme as the bar shows it: on its first line, or alone beside
    // the logo.
    std::string programme = textOf(title());
    if (programme.empty()) programme = textOf(channelTitle());
    return format(localized(kPlayButtonAccessibilityKey), {programme});
}

void PlayerContainer::updateAccessibilityElements() {
    // The bar's texts, read by VoiceOver as one element; an empty bar has
    // nothing to read.
    if (auto element = leftAccessibilityButton()) {
        // Hidden labels are skipped, so while casting only the lines really shown are read. Two
        // visible texts "News" and "Weather" are spoken as "News, Weather".
        std::string spoken;
        const std::shared_ptr<ui::Label> texts[] = {title(), subTitle(), channelTitle(), titleWideChannelImage()};
        for (const auto& label : texts)
            if (hasText(label) && !label->isHidden()) spoken += (spoken.empty() ? "" : ", ") + label->text();
        element->setAccessibilityLabel(spoken.empty() ? std::nullopt : std::optional<std::string>(spoken));
        element->setAccessibilityElementsHidden(spoken.empty());
    }
    // With nothing loaded there is nothing to play or pause.
    const bool loaded = isPlayingChannel() || isPlayingProgram();
    if (auto icon = playPauseIcon()) icon->setHidden(!loaded);
    if (auto button = playPauseButton()) {
        button->setEnabled(loaded);
        // Fills in a label only where none is set yet; later changes between play and pause come
        // from playPauseUpdated.
        if (loaded && !button->accessibilityLabel())
            button->setAccessibilityLabel(playPauseAccessibilityLabel(playerInterface_ && playerInterface_->isPlaying()));
    }
}

// Measures the text in the room between the label's left edge and the icon, less 5 points, and at
// most half the bar high. With the icon centred at 340 and 40 wide, and the label at 90, the room
// is 320 - 90 - 5 = 225.
gfx::Size PlayerContainer::sizeForTitle() const {
    auto label = title();
    auto icon = playPauseIcon();
    if (!label || !icon) return {};
    const double right = icon->center().x - icon->frame().width() / 2;
    return label->sizeThatFits({right - label->frame().minX() - 5.0, heightOfPlayer() / 2});
}

gfx::Size PlayerContainer::sizeForSubtitle() const {
    auto label = subTitle();
    auto icon = playPauseIcon();
    if (!label || !icon) return {};
    const double right = icon->center().x - icon->frame().width() / 2;
    return label->sizeThatFits({right - label->frame().minX() - 5.0, heightOfPlayer() / 2});
}

// Stacks title and subtitle in the middle of the bar and sets the channel label beside the logo.
// All four views are needed for the sums; if one is missing, nothing is moved.
void PlayerContainer::setSizeAndPositionOnLabels() {
    auto logo = channelIcon();
    auto icon = playPauseIcon();
    auto titleLabel = title();
    auto subTitleLabel = subTitle();
    if (!logo || !icon || !titleLabel || !subTitleLabel) return;
    // The frame's width stands in when there is no image, or one without width, so that the
    // channel label still clears the logo.
    double logoWidth = logo->image() ? logo->image()->size().width : 0.0;
    if (logoWidth == 0) logoWidth = logo->frame().width();
    const double right = icon->center().x - icon->frame().width() / 2;
    const double half = heightOfPlayer() / 2;

    gfx::Rect titleFrame(kLabelsLeft, titleLabel->frame().minY(), 0, 0);
    titleFrame.size = sizeForTitle();
    gfx::Rect subFrame(kLabelsLeft, subTitleLabel->frame().minY(), 0, 0);
    subFrame.size = sizeForSubtitle();
    // A line longer than the room before the play/pause icon ends there,
    // shortened, instead of running under the icon.
    const double room = std::max(0.0, right - kLabelsLeft - 5.0);
    titleFrame.size.width = std::min(titleFrame.width(), room);
    subFrame.size.width = std::min(subFrame.width(), room);
    // Each line may take at most half the background's height; otherwise the margin below would
    // turn negative and the lines would overlap.
    if (titleFrame.height() > half || subFrame.height() > half) {
        titleFrame.size.height = std::min(titleFrame.height(), half);
        subFrame.size.height = std::min(subFrame.height(), half);
    }
    const double margin = (heightOfPlayer() - subFrame.height() - titleFrame.height()) * 0.5;
    auto background = bg();
    titleFrame.origin.y = (background ? background->frame().minY() : 0.0) + margin;
    subFrame.origin.y = frame().height() - margin - subFrame.height();
    titleLabel->setFrame(titleFrame);
    subTitleLabel->setFrame(subFrame);

    if (auto channelLabel = channelTitle()) {
        gfx::Rect frame = channelLabel->frame();
        // Starts 10 points after the logo and ends 10 points before the icon, measured with the
        // image's width and not the view's.
        frame.origin.x = logo->frame().minX() + logoWidth + 10.0;
        frame.size.width = right - frame.minX() - 10.0;
        channelLabel->setFrame(frame);
    }
}

// Brings the icon, its spoken label, the system entry and the layout in line with the local
// player. While casting it does nothing, because the receiver's status sets the icon. The
// notification is not read, so bufferingFailed can pass null.
void PlayerContainer::playPauseUpdated(const base::Notification*) {
    if (castConnected()) return;
    const bool playing = playerInterface_ && playerInterface_->isPlaying();
    if (auto icon = playPauseIcon()) {
        // Ends the buffering pulse, which repeats without end and would otherwise go on under the
        // new image.
        icon->layer()->removeAllAnimations();
        auto image = PlayerInterface::shared()->getPlayPauseForPlayer(nullptr, true, playing, true);
        ui::View::transition(icon.get(), 0.2, ui::AnimationOptions::TransitionCrossDissolve,
                             [icon, image] { icon->setImage(image); }, [](bool) {});
        const double scale = playing ? 1.05 : 1.0;
        ui::View::animate(0.2, [icon, scale] { icon->setTransform(gfx::AffineTransform::makeScale(scale, scale)); });
    }
    if (auto button = playPauseButton()) button->setAccessibilityLabel(playPauseAccessibilityLabel(playing));
    updateSystemNowPlaying();
    layoutSubviews();
}

// The counterpart of playPauseUpdated for the receiver. A missing status counts as not playing,
// and no animation is used.
void PlayerContainer::updateIconStausFromChromecast(const std::shared_ptr<const cast::MediaStatus>& status) {
    auto icon = playPauseIcon();
    if (!icon) return;
    const bool playing = status && status->playerState == cast::MediaPlayerState::Playing;
    icon->setImage(PlayerInterface::shared()->getPlayPauseForPlayer(status, true, playing, true));
}

// ---- The pan that pulls the full-screen player up

float PlayerContainer::panProgress(double y, double height) {
    // Turns the finger's height on the screen into a share of the transition, between 0.1 and
    // 0.99. At 600 of 800 points it is 1 - 0.75 + 0.1 = 0.35; at the very top 1.1 is cut to 0.99.
    // A view without height gives 0.1.
    const float share = height > 0 ? 1.0f - static_cast<float>(y / height) : 0.0f;
    return std::min(std::max(share, 0.0f) + 0.1f, 0.99f);
}

// One pan drives one interactive presentation: it is created at the start, moved with the finger,
// and finished or cancelled on release.
void PlayerContainer::handlePan(ui::GestureRecognizer& gesture) {
    auto rootView = RootViewController::shared()->view();
    const double y = gesture.locationInView(rootView.get()).y;
    const float progress = panProgress(y, rootView ? rootView->frame().height() : 0.0);
    switch (gesture.state()) {
    case ui::GestureState::Began:
        // Has to exist before the player is opened, since the presentation asks
        // interactionControllerForPresentation for it.
        percentUpdater_ = std::make_shared<ui::PercentDrivenInteractiveTransition>();
        openFullPlayer();
        break;
    case ui::GestureState::Changed:
        if (percentUpdater_) percentUpdater_->updateInteractiveTransition(progress);
        break;
    // Release, cancellation and failure of the gesture all end here, so the transition object
    // cannot outlive the pan.
    default:
        if (percentUpdater_) {
            // Because 0.1 is added to the share, the limit lies above the middle of the finger's
            // path: in a view 800 high the player opens when let go above 480 points from the top.
            if (progress > 0.5f) {
                percentUpdater_->finishInteractiveTransition();
            } else {
                // A pan let go low opens nothing, not even a presentation
                // still waiting for its delay, and the bar comes back from
                // under the cover.
                if (!percentUpdater_->isStarted() && openFullPlayerTimer_) {
                    openFullPlayerTimer_->invalidate();
                    pendingFullPlayer_.reset();
                }
                percentUpdater_->cancelInteractiveTransition();
                RootViewController::shared()->prepareForFullExitFullScreen();
            }
        }
        // Once this is empty, a player opened without a pan gets no interactive controller and
        // runs its animation by itself.
        percentUpdater_.reset();
        break;
    }
}

std::shared_ptr<ui::AnimatedTransitioning> PlayerContainer::animationControllerForPresentedController(
    ui::ViewController&, ui::ViewController&, ui::ViewController&) {
    return std::make_shared<FullscreenPlayerPresentAnimationController>();
}

std::shared_ptr<ui::AnimatedTransitioning> PlayerContainer::animationControllerForDismissedController(
    ui::ViewController&) {
    return std::make_shared<FullscreenPlayerDismissAnimationController>();
}

std::shared_ptr<ui::InteractiveTransitioning> PlayerContainer::interactionControllerForPresentation(
    ui::AnimatedTransitioning&) {
    // Set only during a pan; null makes the presentation run without following a finger.
    return percentUpdater_;
}

void PlayerContainer::toggleAccessibility(bool hidden) { setAccessibilityElementsHidden(hidden); }

// ---- Keep-alive and the system's now-playing entry

void PlayerContainer::startKeepAlive() {
    // An earlier ticker is stopped first, so that a second call does not make the ticks, and the
    // seconds they count, double.
    if (ticker_) ticker_->invalidate();
    ticker_ = base::Timer::repeating(kKeepAliveInterval, sharedFromThis(), &PlayerContainer::SchrodingersTimer);
}

// The keep-alive tick: it renews the system entry, counts listening time for a channel, shows the
// current index point for an on-demand item, and lays the bar out again.
void PlayerContainer::SchrodingersTimer() {
    updateSystemNowPlaying();
    if (isPlayingChannel()) {
        // Each tick adds a fixed 3 seconds, so this number and kKeepAliveInterval have to be
        // changed together. reportProgressForChannel turns the sum into a progress event.
        if (playerInterface_ && playerInterface_->isPlaying()) numberOfSecondsChannelPlayed_ += 3;
    } else if (auto label = subTitle()) {
        auto point = PlayerInterface::shared()->currentPlayingIndexPoint();
        // Between index points the line is emptied, so that a point already passed does not stay
        // on show.
        label->setText(point ? point->title().value_or("") : std::string());
    }
    // Must follow the line above, or the index point would replace the receiver's subtitle while
    // casting.
    setCCMetadata();
    layoutSubviews();
}

// Sends the system the rate, picture and texts of the loaded item. A channel is described by the
// bar's own labels, an on-demand item by its media element and the index point being played.
void PlayerContainer::updateSystemNowPlaying() {
    const float rate = playerInterface_ && playerInterface_->isPlaying() ? 1.0f : 0.0f;
    if (isPlayingChannel()) {
        std::string nowTitle = textOf(title());
        if (nowTitle.empty() && hasText(channelTitle())) nowTitle = textOf(channelTitle());
        SystemPlayerManager::updateSystemNowPlayingRate(rate, 0, 0, lastChannelImage_, nowTitle,
                                                        currentChannel_->title().value_or(""), textOf(subTitle()));
        return;
    }
    const auto element = playerInterface_ ? playerInterface_->currentMediaElementDO() : nullptr;
    std::string nowTitle;
    if (element && element->episodeNumberOrDate()) {
        // The episode's date is written "03.02.2017"; the day reader takes "03-02-2017".
        std::string date = *element->episodeNumberOrDate();
        // "03.02.2017" becomes "03-02-2017" before it is read. A text that gives no date leaves
        // the first line empty.
        std::replace(date.begin(), date.end(), '.', '-');
        nowTitle = YoxDateFormatter::dayOrDateIfOlder(date).value_or("");
    }
    const auto point = playerInterface_ ? playerInterface_->currentPlayingIndexPoint() : nullptr;
    SystemPlayerManager::updateSystemNowPlayingRate(rate, 0, 0, lastProgramImage_, nowTitle,
                                                    element ? element->title().value_or("") : std::string(),
                                                    point ? point->title().value_or("") : std::string());
}

// False until updatePlayProgress has bound playerInterface_, so early callers get the answer for
// local playback and not a crash.
bool PlayerContainer::castConnected() const { return playerInterface_ && playerInterface_->isConnectedToCastDevice(); }

void PlayerContainer::updateChannelPlayDate(const std::string& channelId) {
    HistoryManager::updateChannelPlayDate(channelId);
}

// ---- Programme requests

void PlayerContainer::playProgramById(const std::string& programId) { playProgramById(programId, 0, false); }

// Plays an on-demand programme from the given second. Asking for the loaded programme with offset
// 0 is a request to resume: it does nothing while playing and toggles otherwise. Any other offset
// loads the programme again, even when it is the current one.
void PlayerContainer::playProgramById(const std::string& programId, float offset, bool resumeFromHistory) {
    if (offset == 0.0f && isPlayingProgramId(programId)) {
        if (playerInterface_ && playerInterface_->isPlaying()) return;
        playPause();
        return;
    }
    // Must come before the new id is set: it writes the outgoing programme's position under its
    // own id, and binds the facade and the cast sender.
    if (resumeFromHistory) updatePlayProgress();
    // The outgoing item is reported while its ids are still current. Starting the same programme
    // anew is not reported as progress of a programme.
    if (currentProgramId_ && *currentProgramId_ != programId)
        reportProgressForProgram();
    else if (currentChannel_)
        reportProgressForChannel();
    // The wait is set in the next step because this call clears it. While it stands, the progress
    // chain writes nothing under the new id, as the item before is still sounding.
    setCurrentProgramId(programId);
    programAwaitingElement_ = programId;

    auto& tracker = CommonTracker::shared();
    tracker->setEventDimension(1, programId);
    tracker->setEventDimension(10, programId);
    for (long long dimension : {2, 3, 4, 5}) tracker->setEventDimension(dimension, std::nullopt);
    // "Resumed" needs both a start past 0 and a start taken from the history; a jump to a given
    // time is reported as a plain programme start.
    tracker->trackEventWithCategory(TrackerCategories::PLAY(),
                                    offset > 0 && resumeFromHistory ? TrackerActions::RESUMED() : TrackerActions::PROGRAM(),
                                    programId);
    if (offset > 0)
        tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_START_TIME(), TrackerActions::FROM_TIME(), programId,
                                        eventValue(offset));
    else
        tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_START_TIME(), TrackerActions::FROM_START(),
                                        programId);

    numberOfSecondsChannelPlayed_ = 0;
    playerStartOffset_ = offset;
    // Lets a hand-over to a receiver begin at the same place, in whole seconds: 125.4 is kept as
    // 125.
    ChromecastPlayer::shared()->setCastingOffset(truncatedToInt(offset));
    // The chosen distance behind live has no meaning for a programme, and a leftover would appear
    // in intervalBehindLive.
    fullscreenPlayerOffset_ = 0;
    streamingLogger()->stopLogger();
    streamingLogger()->playingSessionFinished();

    channelBarWidth_ = 0;
    restartPlayTarget_ = 0;
    channelStartIndex_ = 0;
    lastUpdateStartRangeDate_.reset();
    offlineMediaObject_.reset();
    podcast_.reset();
    // The channel goes only now because reportProgressForChannel above still needed it.
    setCurrentChannel(nullptr);
    lastChannelProgramID_.reset();
    PlayerInterface::shared()->setCurrentChannelMediaElementDO(nullptr);

    base::NotificationCenter::defaultCenter()->post(kBufferingNotification);

    // As with channels, only the answers to the latest programme request
    // count, and only while that programme is still the current one.
    const std::uint64_t request = ++programRequest_;
    auto weak = weakSelf();
    // Returns the container itself when the answer is still wanted and null otherwise, so the
    // caller has one test and the object stays alive while the answer is handled. The number
    // catches a repeated request for the same programme, which a comparison of ids alone would let
    // through.
    auto answersTheRequest = [weak, request, programId]() -> std::shared_ptr<PlayerContainer> {
        auto self = weak.lock();
        if (!self || self->programRequest_ != request || self->currentProgramId_ != programId) return nullptr;
        return self;
    };
    auto target = std::static_pointer_cast<PlayerContainer>(sharedFromThis());
    MediaElementsManager::fetchMediaElementById(programId, target,
                                                [answersTheRequest](const base::Notification& notification) {
                                                    if (auto self = answersTheRequest()) self->elementFetched(notification);
                                                });
    currentCategoryId_.reset();
    // This second fetch serves only the category for progress events; playback waits for the media
    // element alone.
    SingleProgramManager::fetchProgramId(idText(currentProgramId_), target,
                                         [answersTheRequest](const base::Notification& notification) {
                                             if (auto self = answersTheRequest()) self->programDoFetched(notification);
                                         });
    layoutSubviews();
}

// Handles the element of the latest programme request. The answer is a list, of which the first
// record is used.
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
        // Ends the pulse that the request's buffering notification started, since no play event
        // will follow to end it.
        bufferingFailed();
    } else if (playerInterface_) {
        playerInterface_->setCurrentMediaElementDO(element);
        if (playerInterface_->currentMediaElementDO()) playMediaElement(playerInterface_->currentMediaElementDO());
    }
    updateProgramImage();
}

// On an error the category stays empty, as the request left it, and the progress report then omits
// the category event.
void PlayerContainer::programDoFetched(const base::Notification& notification) {
    if (SingleProgramManager::isError(notification.userInfo)) return;
    auto program = SingleProgramManager::data(notification.userInfo).objectAs<ProgramDO>();
    auto category = program ? program->category() : nullptr;
    currentCategoryId_ = category ? category->categoryId() : std::nullopt;
}

// Starts a fetched element through the facade, after setting the dimensions for its events and
// preparing the bar. The full-screen player opens from the callback, if the container still
// exists.
void PlayerContainer::playMediaElement(const std::shared_ptr<MediaElementDO>& element) {
    if (!element) return;
    auto& tracker = CommonTracker::shared();
    tracker->setEventDimension(1, element->elementId());
    tracker->setEventDimension(10, element->elementId());
    tracker->setEventDimension(2, element->title());
    // A date written dd.mm.yyyy: the year, the month and the day.
    if (auto date = element->episodeNumberOrDate(); date && date->size() == 10) {
        // "03.02.2017" gives year "2017", month "02" and day "03". A text of another length leaves
        // the three dimensions empty, as the request cleared them.
        tracker->setEventDimension(3, date->substr(6));
        tracker->setEventDimension(4, date->substr(3, 2));
        tracker->setEventDimension(5, date->substr(0, 2));
    }
    // Silences the item before on the device. When casting this is left out, because pause() would
    // be sent on to the receiver.
    if (!playerInterface_ || !playerInterface_->isConnectedToCastDevice()) pause();
    playMediaElementCommonSetup(element);
    stopMediaAnalytics();
    auto weak = weakSelf();
    PlayerInterface::shared()->playOnDemandWithMediaElement(element, [weak] {
        if (auto self = weak.lock()) self->openFullscreenPlayerOnSelection();
    });
    // The local player holds the programme's own stream from here on.
    programAwaitingElement_.reset();
}

void PlayerContainer::playMediaElementCommonSetup(const std::shared_ptr<MediaElementDO>& element) {
    if (!element) return;
    // Stops the channel's queue first, so that a late update does not write its texts over those
    // of the programme.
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
    // Without an icon URL the view keeps the image it has.
    if (auto view = programIcon(); view && url) AsyncLoading::setImageWithURL(view, *url, nullptr);
}

// Loads the picture for the system's now-playing entry from the element the facade holds. The
// earlier subscription is dropped first, and the answer is checked once more when it arrives.
void PlayerContainer::updateProgramImage() {
    auto element = PlayerInterface::shared()->currentMediaElementDO();
    auto images = element ? element->images() : nullptr;
    auto largest = images ? images->largestImage() : nullptr;
    auto url = largest ? largest->imageUrl() : std::nullopt;
    programImageSubscription_.dispose();
    auto weak = weakSelf();
    std::weak_ptr<MediaElementDO> wanted = element;
    // Only for the element it was read for: a later item's image wins.
    auto apply = [weak, wanted, hadElement = element != nullptr](gfx::ImagePtr image) {
        auto self = weak.lock();
        if (!self) return;
        auto current = PlayerInterface::shared()->currentMediaElementDO();
        // An image read for an element is kept only while that element is current. An answer for
        // "no element", which clears the picture, counts only while there is still none.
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

// Takes over a programme that the receiver already plays. The false flag makes the next URL
// hand-over load the item without sound. The old item is cleared before the new id is set, because
// clearing empties the programme id too.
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
    // Set before reportOfflinePlay, which sends the current programme id with its event.
    setCurrentProgramId(episode->podcastEpisodeId());

    setLabelTexts(episode->title(), "");
    showProgramIcon(true);
    auto weak = weakSelf();
    // An image still on its way for the previous episode must not arrive in this episode's icon.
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
    // The callback holds the episode, so the full-screen player shows this one even if the members
    // change before the audio is ready.
    playLocalURL(*url, [weak, episode] {
        auto self = weak.lock();
        if (!self) return;
        self->openFullPlayerAnimated(true, self->controllerForFullscreenWithPodcast(episode, false));
        self->layoutSubviews();
    });
}

// Plays an item from the device's storage. One without a media element is refused before any state
// is touched, so what is loaded stays as it was.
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
        // Without a stored picture the icon is emptied, so that it does not show the cover of the
        // item before.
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
    auto weak = weakSelf();
    playLocalURL(*url, [weak, item] {
        auto self = weak.lock();
        if (!self) return;
        self->openFullPlayerAnimated(true, self->controllerForFullscreenWithOfflineMediaObject(item, false));
        self->layoutSubviews();
    });
}

// Reports the start of an item played from the device or of a podcast episode. With a connection
// of level 2 or better it is a plain event; below that, a running count is kept in the user
// defaults and sent as the value.
void PlayerContainer::reportOfflinePlay() {
    auto& tracker = CommonTracker::shared();
    if (ConnectionManager::shared()->currentConnectionEqualOrBetter(2)) {
        tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_PLAYER(), TrackerActions::PLAY_DOWNLOADED(),
                                        currentProgramId_);
        return;
    }
    const std::string key = TrackerActions::PLAY_DOWNLOADED_NO_INTERNET();
    const auto& defaults = base::UserDefaults::standard();
    const base::Value stored = defaults->objectForKey(key);
    // The action's name is also the key of the count. The first play sends 1 and the next 2; a
    // stored value that is no number starts again at 1.
    const long long count = stored.isNumber() ? stored.integerValue() + 1 : 1;
    defaults->setInteger(count, key);
    tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_PLAYER(), key, currentProgramId_,
                                    static_cast<double>(count));
}

// ---- URL hand-overs

void PlayerContainer::playURL(const net::URL& url) {
    storeLastPlayed();
    auto weak = weakSelf();
    playerController_->setURL(url, playerStartOffset_, startPlaying_, {}, false, [weak] {
        if (auto self = weak.lock()) self->openFullscreenPlayerOnSelection();
    });
    // A silent load, as after launch, is paused at once. Resetting the pause accounting keeps the
    // time until the first play from counting as distance behind live.
    if (!startPlaying_) {
        pause();
        playerController_->resetPause();
    }
    // The flag holds for one load only; left false, it would silence the next item the user
    // chooses.
    startPlaying_ = true;
    TNSStreamLoggingStartupHelper();
}

// As playURL, but for local items and episodes: nothing is stored as last played, and the
// streaming measurement is not started.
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
    // Two ways to listen: this one is tied to the observer's address and is undone by the remove
    // call with that same address; the other returns a token for the listener to keep.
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

// Lets the icon swell and shrink while an item loads. The scale is set to 1.0 first, so that the
// pulse runs between 1.0 and 1.05 whatever the last play event left behind.
void PlayerContainer::bufferingStarted() {
    auto icon = playPauseIcon();
    if (!icon) return;
    icon->setTransform(gfx::AffineTransform::makeScale(1.0, 1.0));
    ui::View::animate(
        0.4, 0,
        ui::AnimationOptions::Repeat | ui::AnimationOptions::Autoreverse | ui::AnimationOptions::CurveEaseOut,
        [icon] { icon->setTransform(gfx::AffineTransform::makeScale(1.05, 1.05)); }, [](bool) {});
}

// Ends the pulse when a load fails. Locally, the ordinary play/pause update does so and restores
// the icon for what really plays.
void PlayerContainer::bufferingFailed() {
    if (!castConnected()) {
        playPauseUpdated(nullptr);
        return;
    }
    // While casting the receiver's status sets the icon; only the pulse ends.
    if (auto icon = playPauseIcon()) {
        icon->layer()->removeAllAnimations();
        icon->setTransform(gfx::AffineTransform::makeScale(1.0, 1.0));
    }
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

// While casting, the device is paused too, so that it does not sound beside the receiver; the
// streaming logger is then left as it is.
void PlayerContainer::pause() {
    if (playerInterface_ && playerInterface_->isConnectedToCastDevice()) {
        playerInterface_->pause();
        pauseDevice();
        return;
    }
    playerController_->pause();
    if (streamingLogger()->isLogging()) streamingLogger()->stopLogger();
}

// The device's standstill during casting is no pause of the listener, so the accounting is reset
// and does not add to the distance behind live.
void PlayerContainer::pauseDevice() {
    playerController_->pause();
    playerController_->resetPause();
}

void PlayerContainer::live() { playerController_->playLive(); }

// The bar's toggle. For the default district channel, a listener who has not chosen a district is
// asked first, but only when the toggle would start playback; pausing is never held up.
void PlayerContainer::playPause() {
    const bool playing = playerInterface_ && playerInterface_->isPlaying();
    const auto channelId = currentChannel_ ? currentChannel_->channelId() : std::nullopt;
    if (!RuntimeSettings::hasSelectedDistrict() && channelId && *channelId == RuntimeSettings::defaultDistrictChannelID() &&
        !playing) {
        // After the choice the toggle goes on with the chosen district.
        auto weak = weakSelf();
        presentDistrictPickerOnComplete([weak] {
            if (auto self = weak.lock()) self->playPause();
        });
        return;
    }
    // A toggle by hand overrides a silent load still under way, which will then play when its URL
    // arrives.
    startPlaying_ = true;
    // True only when playerInterface_ is set, so it can be used here without another test.
    if (playing) {
        playerInterface_->pause();
        return;
    }
    const auto& ripple = YoxRipple::shared();
    // The ripple is one shared view: it is moved to the button's place and put into this bar's
    // background each time.
    ripple->startWithRadius(20, 0.1f);
    auto button = playPauseButton();
    auto background = bg();
    ripple->setCenter({button ? button->center().x : 0.0, heightOfPlayer() / 2});
    if (background) background->addSubview(ripple);
    if (playerInterface_) playerInterface_->play();
}

void PlayerContainer::presentDistrictPickerOnComplete(std::function<void()> onComplete) {
    RootViewController::shared()->presentDistrictChannelsOnComplete(std::move(onComplete));
}

// Opens the player that fits the loaded item, 0.2 seconds after the root controller has begun to
// prepare for it. With nothing to show it returns before that preparation.
void PlayerContainer::openFullPlayer() {
    auto& root = RootViewController::shared();
    if (castConnected())
        CommonTracker::shared()->trackEventWithCategory(root->nameOfVisibleViewcontroller(),
                                                        TrackerActions::CHROMECAST_EXPANDED(),
                                                        TrackerActions::CHROMECAST_ENTER());
    auto controller = controllerForCurrentStateWithDelayedDisplay(false);
    if (!controller) return;
    root->fastPrepareForFullScreenWithChannelId(currentChannel_ ? currentChannel_->channelId() : std::nullopt);
    // A second call within the delay replaces the first, so that one player is presented and not
    // two.
    if (openFullPlayerTimer_) openFullPlayerTimer_->invalidate();
    auto weak = weakSelf();
    // The controller waits in a member rather than in the timer's callback:
    // it holds the container, and a fired timer keeps its callback.
    pendingFullPlayer_ = controller;
    openFullPlayerTimer_ = base::Timer::singleShot(0.2, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Taken out of the member before it is presented, so that the container does not go on
        // holding it. It is empty if a pan let go low has withdrawn it.
        auto pending = std::move(self->pendingFullPlayer_);
        self->pendingFullPlayer_.reset();
        if (pending) self->openFullPlayerAnimated(true, pending);
    });
}

// The control's action opens the player only while VoiceOver runs.
void PlayerContainer::openFullPlayer(ui::Control&) {
    if (ui::Accessibility::isVoiceOverRunning()) openFullPlayer();
}

// Called when an item is ready. The refusal is good for one item: a restart after a quality change
// sets it so that no player opens over what the user is looking at, and it is taken back here.
void PlayerContainer::openFullscreenPlayerOnSelection() {
    if (!refuseToOpenFullScreen_) {
        openFullPlayerAnimated(true, controllerForCurrentStateWithDelayedDisplay(true));
        scheduleUpdateAfterDuration();
    }
    refuseToOpenFullScreen_ = false;
}

std::shared_ptr<ui::ViewController> PlayerContainer::controllerForCurrentStateWithDelayedDisplay(bool delayed) {
    std::shared_ptr<ui::ViewController> controller;
    // A channel taken over from a cast receiver leaves its own element as
    // the facade's element too: that element is a live channel's, and the
    // live player is the one that shows it. The channel's element may have
    // been fetched again since, as another record of the same element.
    bool channelElement = false;
    if (playerInterface_) {
        const auto& element = playerInterface_->currentMediaElementDO();
        const auto& channelsElement = playerInterface_->currentChannelMediaElementDO();
        channelElement = element && channelsElement &&
                         (element == channelsElement ||
                          (element->elementId() && element->elementId() == channelsElement->elementId()));
    }
    // Downloaded items and podcast episodes come first because they also leave a media element
    // with the facade; asked later, they would be shown as streamed programmes.
    if (offlineMediaObject_)
        controller = controllerForFullscreenWithOfflineMediaObject(offlineMediaObject_, false);
    else if (podcast_)
        controller = controllerForFullscreenWithPodcast(podcast_, false);
    else if (playerInterface_ && playerInterface_->currentMediaElementDO() && !channelElement)
        controller = controllerForFullScreenWithMediaElement(playerInterface_->currentMediaElementDO(), delayed);
    else if (playerInterface_ && playerInterface_->currentChannel())
        controller = controllerForFullScreenWithChannel(currentChannel_);
    // Counted when the controller is made, whether or not it is presented in the end.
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
    // The container supplies the animators for opening and closing and, during a pan, the
    // interactive transition.
    controller->setTransitioningDelegate(std::static_pointer_cast<PlayerContainer>(sharedFromThis()));
    RootViewController::shared()->presentViewController(controller, animated);
    fullscreenOpening_ = true;
    scheduleUpdateAfterDuration();
}

void PlayerContainer::scheduleUpdateAfterDuration() {
    // One chain at a time: a new one replaces the one that waits.
    if (updateAfterDurationTimer_) updateAfterDurationTimer_->invalidate();
    // The time limit belongs to the whole chain, so it is set here and not at each look.
    updateAfterDurationDeadline_ = base::Date::now().addingTimeInterval(kUpdateAfterDurationLimit);
    updateAfterDurationTimer_ =
        base::Timer::singleShot(kUpdateAfterDurationInterval, sharedFromThis(), &PlayerContainer::updateAfterDuration);
}

// Looks every 0.1 seconds for the item's duration and then refreshes the open full-screen player,
// which needs it for its layout. A channel answers with the live buffer's length and need not
// wait. NaN is not greater than 0, so an unknown duration counts as none yet.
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
    updateAfterDurationTimer_ =
        base::Timer::singleShot(kUpdateAfterDurationInterval, sharedFromThis(), &PlayerContainer::updateAfterDuration);
}

// Goes through both setters, so the facade forgets the item as well.
void PlayerContainer::clearPlayerData() {
    setCurrentChannel(nullptr);
    setCurrentProgramId(std::nullopt);
}

// ---- Progress and measurement

void PlayerContainer::updatePlayProgress() {
    playerInterface_ = PlayerInterface::shared();
    ccPlayer_ = ChromecastPlayer::shared();
    // One chain at a time.
    if (updateProgressTimer_) updateProgressTimer_->invalidate();
    updateProgressTimer_.reset();
    if (!currentProgramId_) return;
    // Written only while the local player plays: the first tick after a
    // pause ends the chain.
    if (!playerController_->isPlaying()) return;
    // Armed before the test below, so that the chain survives while a requested programme waits
    // for its element.
    updateProgressTimer_ = base::Timer::singleShot(kProgressInterval, sharedFromThis(), &PlayerContainer::updatePlayProgress);
    // While a requested programme waits for its element the player sounds
    // the item before: the chain goes on, but nothing of that item is
    // written under the new id or taken as the new programme's start.
    if (programAwaitingElement_ && programAwaitingElement_ == currentProgramId_) return;

    const std::string programId = *currentProgramId_;
    float position = playerController_->progressFromZeroInSeconds();
    float duration = static_cast<float>(currentItemDuration());
    if (playerInterface_->isConnectedToCastDevice() && playerInterface_->isPlayingOnDemand()) {
        // For a programme on the receiver, the position comes from the facade and the length from
        // the element's ISO 8601 text, where PT30M stands for 1800 seconds.
        position = static_cast<float>(playerInterface_->progressFromZeroInSeconds());
        const auto& element = playerInterface_->currentMediaElementDO();
        duration = ISO8601DurationHelper::parseISO8601Duration(element ? element->duration() : std::nullopt);
    }
    // Both the cast sender and the next local start get the latest position, so a hand-over goes
    // on from here.
    ccPlayer_->setLastRequestedPosition(truncatedToInt(position));
    playerStartOffset_ = position;
    // Without a duration there is no share: a share that is not a number
    // would count as heard to the end.
    const float share = duration > 0.0f && std::isfinite(duration) ? position / duration * 100.0f : 0.0f;
    // Position in seconds and share in percent are stored together: 450 of 1800 seconds gives 25.
    // reportProgressForProgram later asks the history for the percentage.
    HistoryManager::updatePlayedDuration(position, std::isfinite(share) ? share : 0.0f, programId);
}

// Stores a channel and a programme id side by side, one of them empty.
// getLastPlayedAndStartPlaying tells them apart by the "title" key, so a channel has to write that
// key even when its title is empty.
void PlayerContainer::storeLastPlayed() {
    base::Value channel = base::Value::dictionary();
    if (currentChannel_) {
        channel.set("title", currentChannel_->title().value_or(""));
        channel.set("id", currentChannel_->channelId().value_or(""));
        const auto assets = currentChannel_->mediaAssetsLive();
        base::Value live = base::Value::dictionary();
        live.set("hlsUrl", (assets ? assets->hlsUrl() : std::nullopt).value_or(""));
        channel.set("mediaAssetsLive", live);
    }
    HistoryManager::storeLastPlayedChannel(channel, base::Value(currentProgramId_.value_or("")));
}

// Ends the media-analytics session, if there is one. The beacon URL doubles as the sign that a
// session was begun; without it no completion is reported, and a second call does nothing.
void PlayerContainer::stopMediaAnalytics() {
    // A set-up still waiting would start a session for an item gone by.
    if (mediaAnalyticsSetupTimer_) mediaAnalyticsSetupTimer_->invalidate();
    mediaAnalyticsSetupTimer_.reset();
    if (!mediaAnalyticsBeaconURL_) return;
    analytics::MediaAnalyticsClient::shared()->reportCompletion();
    mediaAnalyticsBeaconURL_.reset();
}

void PlayerContainer::setupMediaAnalytics(const std::shared_ptr<MediaElementDO>& element) {
    stopMediaAnalytics();
    if (!element || PlayerInterface::shared()->isConnectedToCastDevice()) return;
    auto weak = weakSelf();
    // Begins only after a delay, and only if nothing stops it before then. The element is
    // captured, so the session describes the item it was set up for.
    mediaAnalyticsSetupTimer_ = base::Timer::singleShot(kMediaAnalyticsDelay, weak, [weak, element] {
        if (auto self = weak.lock()) self->beginMediaAnalytics(element);
    });
}

// The beacon is checked before anything is begun, and an absent or unreadable one means no
// session. The client is initialised first, then given its data, and last of all the player to
// watch.
void PlayerContainer::beginMediaAnalytics(const std::shared_ptr<MediaElementDO>& element) {
    mediaAnalyticsSetupTimer_.reset();
    // A cast session may have begun during the delay.
    if (PlayerInterface::shared()->isConnectedToCastDevice()) return;
    const auto beacon = element->mediaAnalyticsBeacon();
    if (!beacon || beacon->empty()) return;
    auto url = net::URL::parse(*beacon);
    if (!url) {
        log("Media analytics: the beacon is no URL: " + *beacon);
        return;
    }
    mediaAnalyticsBeaconURL_ = url;
    log("Media analytics beacon: " + url->absoluteString());
    const auto& client = analytics::MediaAnalyticsClient::shared();
    client->initialize(url->absoluteString());
    if (const auto data = element->mediaAnalytics()) {
        const std::pair<const char*, std::optional<std::string>> fields[] = {
            {"show", data->show()},         {"title", data->title()},   {"category", data->category()},
            {"contentLength", data->contentLength()}, {"device", data->device()}, {"cdnName", data->cdnName()},
            {"playerId", data->playerId()}, {"deliveryType", data->deliveryType()},
        };
        // Only the fields that have a value are sent; an absent one is not sent as an empty text.
        for (const auto& [key, value] : fields)
            if (value) setMediaAnalyticsData(key, *value);
    }
    setMediaAnalyticsData("os", "iOS " + base::Device::systemVersion());
    client->processPlayer(playerController_->AVPlayer());
}

// Chooses the element that matches the loaded kind of item, since the facade may hold one for the
// channel and one for a programme.
void PlayerContainer::setupMediaAnalyticsFromBackground() {
    const auto& facade = PlayerInterface::shared();
    if (isPlayingChannel() && facade->currentChannelMediaElementDO())
        setupMediaAnalytics(facade->currentChannelMediaElementDO());
    else if (isPlayingProgram() && facade->currentMediaElementDO())
        setupMediaAnalytics(facade->currentMediaElementDO());
}

void PlayerContainer::setMediaAnalyticsData(const std::string& key, const std::string& value) {
    log("Media analytics data: " + key + " = " + value);
    analytics::MediaAnalyticsClient::shared()->setMetadata(key, base::Value(value));
}

// ---- Skips and the live buffer

void PlayerContainer::skipForward() {
    auto& tracker = CommonTracker::shared();
    if (!isPlayingChannel()) {
        tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_PLAYER(), TrackerActions::FORWARD(), currentProgramId_);
        if (playerInterface_) playerInterface_->seekToDelta(static_cast<float>(kSkipInterval));
        return;
    }
    if (castConnected()) {
        const double step = 0.7 * kSkipInterval;
        playerInterface_->seekToDelta(static_cast<float>(step));
        // The device's player follows to about the same place, and its paused time is cleared
        // because it does not count while casting.
        playerController_->resetPause();
        playerController_->seekToLocation(static_cast<float>(playerInterface_->progressFromZeroInSeconds() + step));
        return;
    }
    tracker->trackEventWithCategory(TrackerCategories::LIVE_PLAYER(), TrackerActions::FORWARD(),
                                    currentChannel_->channelId());
    const double paused = timeAssetHasSpentPaused();
    // With an offset of -60, 20 seconds paused and a skip of 15, the distance is 80; the new
    // offset is -80 + 15 = -65 and the pause is cleared, leaving 65. The result is capped at 0,
    // the live edge.
    if (fullscreenPlayerOffset_ < 0) {
        const double behind = fullscreenPlayerOffset_ - paused;
        fullscreenPlayerOffset_ = std::min(behind + kSkipInterval, 0.0);
        playerController_->resetPause();
        playerController_->seekToDelta(static_cast<float>(kSkipInterval));
    } else {
        // Only paused time: the play head moves toward the live edge by as
        // much as the accounting shrinks.
        playerController_->deltaPause(static_cast<float>(-kSkipInterval));
        // The play head can win back no more than was lost by pausing: after 40 seconds a skip of
        // 15 moves it 15, after 5 seconds only 5.
        playerController_->seekToDelta(static_cast<float>(std::min(kSkipInterval, paused)));
    }
}

void PlayerContainer::skipBack() {
    auto& tracker = CommonTracker::shared();
    if (!isPlayingChannel()) {
        tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_PLAYER(), TrackerActions::BACK(), currentProgramId_);
        if (playerInterface_) playerInterface_->seekToDelta(static_cast<float>(-kSkipInterval));
        return;
    }
    if (castConnected()) {
        const double step = 1.4 * kSkipInterval;
        playerInterface_->seekToDelta(static_cast<float>(-step));
        playerController_->resetPause();
        playerController_->seekToLocation(static_cast<float>(playerInterface_->progressFromZeroInSeconds() - step));
        return;
    }
    tracker->trackEventWithCategory(TrackerCategories::LIVE_PLAYER(), TrackerActions::BACK(), currentChannel_->channelId());
    // Folds the paused time into the offset and adds the skip. With offset 0, 20 seconds paused
    // and a skip of 15 it becomes -35; the pause is then cleared, so that the 20 seconds are not
    // counted again.
    fullscreenPlayerOffset_ = fullscreenPlayerOffset_ - timeAssetHasSpentPaused() - kSkipInterval;
    playerController_->resetPause();
    playerController_->seekToDelta(static_cast<float>(-kSkipInterval));
}

// Jumps to a fixed distance behind live, wherever the play head stands. With an offset already
// chosen it seeks to an absolute place; otherwise it moves relative to the present one.
void PlayerContainer::goBackForLiveBuffer() {
    if (fullscreenPlayerOffset_ < 0) {
        playerController_->seekToLocation(
            static_cast<float>(PlayerInterface::shared()->timeSinceAssetStart() + channelStartIndex_ - kLiveBufferJump));
        fullscreenPlayerOffset_ = -kLiveBufferJump;
        playerController_->resetPause();
        return;
    }
    // The pause accounting starts again: the whole distance is then the
    // chosen offset (moving the accounting by the same step as the play
    // head would count the time paused twice).
    const float step = -static_cast<float>(kLiveBufferJump - timeAssetHasSpentPaused());
    playerController_->resetPause();
    playerController_->seekToDelta(step);
    fullscreenPlayerOffset_ = -kLiveBufferJump;
}

// Returns to the live edge: the target is goBackForLiveBuffer's without the jump, and with both
// parts of the distance at 0 intervalBehindLive gives 0 again.
void PlayerContainer::playLive() {
    playerController_->resetPause();
    playerController_->seekToLocation(
        static_cast<float>(PlayerInterface::shared()->timeSinceAssetStart() + channelStartIndex_ + 0));
    fullscreenPlayerOffset_ = 0;
}

// ---- State queries

bool PlayerContainer::isPlayingChannelId(const std::optional<std::string>& channelId) const {
    // A missing id matches nothing, not even another missing id, so that an empty bar is not
    // mistaken for a channel without an id. The programme test below follows the same rule.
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
    // A live stream has no length of its own, so the length of the live buffer stands in for it.
    if (isPlayingChannel()) return RuntimeSettings::defaultLiveBufferDuration();
    return playerController_ ? static_cast<double>(playerController_->currentItemDuration()) : 0.0;
}

double PlayerContainer::timeAssetHasSpentPaused() const {
    // The pauses of the device's player say nothing about where the receiver stands.
    if (playerInterface_ && playerInterface_->isConnectedToCastDevice()) return 0.0;
    return playerController_ ? playerController_->timeAssetHasSpentPaused() : 0.0;
}

// The offset is 0 or negative and paused time positive, so both add up: offset -60 with 20 seconds
// paused is 80 seconds behind live. Code that clears one part has to carry it over into the other,
// or the distance jumps.
double PlayerContainer::intervalBehindLive() const { return timeAssetHasSpentPaused() - fullscreenPlayerOffset_; }

// Grades listening by the seconds the keep-alive tick has counted: 700 is halfway, 1801 completed,
// and 60 or fewer are not reported at all.
void PlayerContainer::reportProgressForChannel() {
    if (!currentChannel_) return;
    const std::int32_t seconds = numberOfSecondsChannelPlayed_;
    std::string action;
    if (seconds > 1800)
        action = TrackerActions::COMPLETED();
    else if (seconds > 600)
        action = TrackerActions::HALFWAY();
    else if (seconds > 60)
        action = TrackerActions::STARTED();
    else
        return;
    CommonTracker::shared()->trackEventWithCategory(TrackerCategories::LIVE_PROGRESS(), action,
                                                    currentChannel_->channelId());
}

void PlayerContainer::reportProgressForProgram() {
    // The limits belong to the upper grade: 49.9 percent is started, 50 is halfway and 90 is
    // completed.
    const float share = HistoryManager::percentPlayedForProgramId(currentProgramId_);
    // A share that is not a number counts as heard to the end.
    const std::string action = share < 50.0f   ? TrackerActions::STARTED()
                               : share < 90.0f ? TrackerActions::HALFWAY()
                                               : TrackerActions::COMPLETED();
    auto& tracker = CommonTracker::shared();
    tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_PROGRESS(), action, currentProgramId_);
    if (currentCategoryId_)
        tracker->trackEventWithCategory(TrackerCategories::ON_DEMAND_CATEGORY(), action, currentCategoryId_);
}

void PlayerContainer::playbackFinished() {
    // The streaming measurement is closed first, then progress is sent; a programme takes
    // precedence over a channel.
    streamingLogger()->stopLogger();
    streamingLogger()->playingSessionFinished();
    if (currentProgramId_)
        reportProgressForProgram();
    else if (currentChannel_)
        reportProgressForChannel();
}

// Sets the streaming logger up for the loaded item if it has no attributes yet, and starts it only
// once it has them. It may therefore be called before the element is known, and again later,
// without starting a running logger twice.
void PlayerContainer::TNSStreamLoggingStartupHelper() {
    const auto& logger = streamingLogger();
    const auto element = playerInterface_ ? playerInterface_->currentMediaElementDO() : nullptr;
    const auto channelElement = playerInterface_ ? playerInterface_->currentChannelMediaElementDO() : nullptr;
    if (isPlayingProgram() && !logger->attributes().isDictionary() && element)
        CommonTracker::shared()->setupStreamingLoggerWithMediaElement(element, std::nullopt);
    else if (isPlayingChannel() && !logger->attributes().isDictionary() && channelElement)
        CommonTracker::shared()->setupStreamingLoggerWithMediaElement(channelElement, lastChannelProgramID_);
    if (!isPlayingProgram() && !isPlayingChannel()) return;
    if (logger->attributes().isDictionary() && !logger->isLogging()) CommonTracker::shared()->startLoggingTNS();
}
// ---- The last played item and the restarts

void PlayerContainer::getLastPlayedAndStartPlaying(bool start) {
    startPlaying_ = start;
    const base::Value items = HistoryManager::getLastPlayedChannelOrProgram();
    if (!items.isArray() || items.size() == 0) {
        startPlaying_ = true;
        return;
    }
    const base::Value stored = items[std::size_t{0}];
    if (stored.isDictionary() && stored.contains("title")) {
        auto channel = ChannelDO::createFromDictionary(stored);
        if (!channel) {
            startPlaying_ = true;
            return;
        }
        playChannel(channel);
        // The stored record holds only a title, an id and a stream URL; the full one is taken from
        // the channel list when it arrives.
        listenForFullChannel();
        auto illustrations = channel->illustration();
        if (!illustrations.empty() && illustrations.front()) {
            auto largest = illustrations.front()->largestImage();
            updateChannelImage(largest ? largest->imageUrl() : std::nullopt);
        }
        return;
    }
    // The programme id is expected in the second place; a list too short, another type or an empty
    // text all mean there is nothing to restore.
    const base::Value programId = items.size() > 1 ? items[std::size_t{1}] : base::Value();
    if (!programId.isString() || programId.stringValue().empty()) {
        startPlaying_ = true;
        return;
    }
    const std::string id = programId.stringValue();
    // Goes on from the position in the history and is reported as resumed if that lies past 0.
    playProgramById(id, HistoryManager::playedDurationForProgramId(id), true);
}

void PlayerContainer::listenForFullChannel() {
    // One registration: a new restore replaces the one before.
    channelListRegistration_.reset();
    auto weak = weakSelf();
    channelListRegistration_ = ChannelListManager::shared()->listen([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->getFullChannelDO(notification);
    });
}

// Takes a channel at launch without starting sound. While casting, only the bar, the queue and the
// facade are set to what the receiver plays; otherwise the channel is loaded silently on the
// device.
void PlayerContainer::firstInitWithChannel(const std::shared_ptr<ChannelDO>& channel) {
    if (!channel) return;
    startPlaying_ = false;
    if (ChromecastPlayer::shared()->isConnectedToCastDevice()) {
        clearPlayerData();
        setCurrentChannel(channel);
        updateChannelIcon(channel);
        const std::string channelId = idText(channel->channelId());
        PlayQueueManager::shared()->playerStartedPlayingChannel(channelId);
        std::weak_ptr<PlayerInterface> facade = PlayerInterface::shared();
        MediaElementsManager::fetchMediaElementById(channelId, PlayerInterface::shared(),
                                                    [facade](const base::Notification& notification) {
                                                        if (auto f = facade.lock())
                                                            f->setChannelFromCastWithMediaElementNotification(notification);
                                                    });
    } else {
        playChannel(channel);
    }
    listenForFullChannel();
}

// Replaces the current channel's record by the full one from the channel list, without reloading
// the stream. A failed or unexpected answer leaves the record in use.
void PlayerContainer::getFullChannelDO(const base::Notification& notification) {
    const auto& userInfo = notification.userInfo;
    if (ChannelListManager::isError(userInfo)) {
        auto error = ChannelListManager::error(userInfo);
        log("handle error here: " + (error ? error->description() : std::string()));
        return;
    }
    const base::Value guides = ChannelListManager::data(userInfo);
    if (!guides.isArray() || !currentChannel_) return;
    for (std::size_t i = 0; i < guides.size(); ++i) {
        auto guide = guides[i].objectAs<EpgDO>();
        auto channel = guide ? guide->channel() : nullptr;
        // District channels and channels that are not live are passed over. A missing district
        // flag counts as "no district", a missing live flag as "not live".
        if (!channel || channel->isDistrictChannel().value_or(false) || !channel->isLive().value_or(false)) continue;
        const auto id = channel->channelId();
        if (currentChannel_ && id && currentChannel_->channelId() == id) setCurrentChannel(channel);
    }
}

// Loads the channel again at the same distance behind live. The distance is read first because
// playChannel resets what it is made of; 80 seconds behind is passed on as -80.
void PlayerContainer::restartChannel() {
    const float interval = static_cast<float>(intervalBehindLive());
    if (currentChannel_) {
        log("\n        --------        Restarting channel " + textOf(channelTitle()) + "        --------\n");
        if (interval != 0.0f) {
            char line[96];
            std::snprintf(line, sizeof line, "\n        --------          Channel offset %.0f        --------\n",
                          static_cast<double>(interval));
            log(line);
        }
        playChannel(currentChannel_, -interval);
    }
    std::weak_ptr<const void> owner = sharedFromThis();
    base::RunLoop::main().after(kRestartRefreshDelay, owner, [] {
        auto presented = RootViewController::shared()->presentedViewController();
        // By then another controller may be in front, or none, so the class is tested at the time
        // of the refresh.
        if (!presented || &presented->isa() != &FullscreenPlayerChannelViewController::controllerClass()) return;
        auto player = std::static_pointer_cast<FullscreenPlayerChannelViewController>(presented);
        player->clearScrubBar();
        player->updateDisplayElements();
    });
}

// Restores the last item when nothing is loaded, or when a channel is loaded but stands still and
// its buffer has aged. A paused programme is left as it is. Nothing starts to sound by itself.
void PlayerContainer::willEnterForground() {
    if ((!isPlayingChannel() && !isPlayingProgram()) || (!PlayerInterface::shared()->isPlaying() && isPlayingChannel()))
        getLastPlayedAndStartPlaying(false);
}

// A channel that does not play gives up its player item, and an open full-screen player is closed
// with it. Anything playing and any programme is left alone; willEnterForground loads the channel
// again.
void PlayerContainer::willEnterBackground() {
    if (PlayerInterface::shared()->isPlaying() || !isPlayingChannel()) return;
    playerController_->discardPlayerItem();
    const auto& root = RootViewController::shared();
    if (!root->isFullscreenPlayerOpen()) return;
    // Hidden before it is dismissed, so that it does not show while the root controller returns to
    // its normal state.
    if (auto presented = root->presentedViewController()) presented->view()->setHidden(true);
    root->prepareForFullExitFullScreen();
    root->dismissViewControllerAnimated(false);
}

void PlayerContainer::restartAtLocation(double seconds) {
    PlayerInterface::shared()->seekToLocation(static_cast<float>(seconds));
}

void PlayerContainer::logData(const std::shared_ptr<PlayQueueDO>& item) {
    const auto element = item ? item->liveElement() : nullptr;
    log("  ==  playerContainer");
    log("  ==  " + (element ? element->programTitle().value_or("") : std::string()) + " - " +
        (element ? element->title().value_or("") : std::string()));
}

// Loads a playing stream again, so that a changed quality takes effect where the listener is. An
// item that is not playing needs nothing now.
void PlayerContainer::restartPlayingAfterQualityChange() {
    const auto& facade = PlayerInterface::shared();
    if (!facade->isPlaying()) return;
    if (isPlayingChannel()) {
        // Set before the request, because the player would open later, when the item is ready.
        refuseToOpenFullScreen_ = true;
        playChannel(currentChannel_, static_cast<float>(fullscreenPlayerOffset_));
    } else if (isPlayingProgram()) {
        // A podcast episode or a downloaded item is no stream of the
        // service: fetched again by its id it would lose the local item.
        if (podcast_ || offlineMediaObject_) return;
        const std::string programId = *currentProgramId_;
        // An offset of 0 for the loaded programme only toggles it: with no
        // stored duration the programme starts again where it plays now.
        float offset = HistoryManager::playedDurationForProgramId(programId);
        if (!(offset > 0)) offset = static_cast<float>(facade->progressFromZeroInSeconds());
        // Written as a negation so that NaN is caught as well. With no position past 0 the
        // programme simply plays on.
        if (!(offset > 0) || !std::isfinite(offset)) return;
        refuseToOpenFullScreen_ = true;
        playProgramById(programId, offset, true);
    }
}

// The height the labels are centred in is the background's, not the whole view's; without a
// background it is 0.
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
