#pragma once

#include "uikit/ComponentView.h"

#include "net/HttpTask.h"
#include "net/URL.h"

#include "gfx/Image.h"

#include "rx/Disposable.h"

#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"

#include "ui/TransitioningDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cast {
struct MediaStatus;
}
namespace ui {
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class PercentDrivenInteractiveTransition;
class ViewController;
}  // namespace ui

namespace radio {

class AccessibilityButton;
class ChannelDO;
class ChromecastPlayer;
class FullscreenPlayerChannelViewController;
class FullscreenPlayerOnDemandViewController;
class MediaElementDO;
class OfflineMediaObject;
class PlayerInterface;
class PlayQueueDO;
class PodcastPlaybackObject;
class RadioPlayerController;
class YoxLabelRegular;
class YoxLabelSemiBold;

// The hub of every play request and the mini-player bar at the bottom of
// the screen: it holds what is loaded (a channel, a programme, a podcast
// episode or a downloaded item), the offsets of the live stream, and the
// one local player.
class PlayerContainer : public ComponentView, public ui::TransitioningDelegate {
    UI_VIEW_CLASS(PlayerContainer)
public:
    // Posted on the default centre, with no sender and no user info, once
    // for each request of a channel or of a programme by id: a new item
    // is loading.
    static constexpr const char* kBufferingNotification = "BUFFERING_NOTIFICATION";
    // The marker of lastChannelProgramID while a channel request restarts
    // the now-playing aggregation.
    static constexpr const char* kTNSSetupMarker = "TNSSetup";

    // The keep-alive tick refreshes the bar and the system's now-playing
    // entry this often.
    static constexpr double kKeepAliveInterval = 3.0;
    // Skips move this far; a cast live channel forward 0.7 and back 1.4 times it.
    static constexpr double kSkipInterval = 15.0;
    // Back into the live buffer this far.
    static constexpr double kLiveBufferJump = 600.0;
    // The media-analytics session starts this long after its request.
    static constexpr double kMediaAnalyticsDelay = 1.0;
    // The bar's layout, in points.
    static constexpr double kWideLogoWidth = 35.0;
    static constexpr double kVeryWideLogoWidth = 75.0;
    static constexpr double kLabelsLeft = 97.0;

    using Observer = std::function<void(const base::Notification&)>;

    // Made once from its interface file; it then follows its own
    // "BUFFERING_NOTIFICATION" for the rest of its life.
    static const std::shared_ptr<PlayerContainer>& shared();

    // The set-up at creation: makes the local player.
    void firstSetup();

    // ---- Play requests
    // From the live edge; nothing new for the channel already at the live
    // edge (a paused one resumes unless a cast device is connected).
    void playChannel(const std::shared_ptr<ChannelDO>& channel);
    // Offset 0 the live edge, negative seconds back in the live buffer.
    void playChannel(const std::shared_ptr<ChannelDO>& channel, float offset);
    // From the offset given; resume adds the progress write of what plays
    // and counts the start as resumed. Offset 0 for the loaded programme
    // only toggles it.
    void playProgramById(const std::string& programId, float offset, bool resumeFromHistory);
    void playProgramById(const std::string& programId);
    void playPodcast(const std::shared_ptr<PodcastPlaybackObject>& episode);
    void playDownloadedProgram(const std::shared_ptr<OfflineMediaObject>& item);
    // The report of a podcast or downloaded play, with the count of plays
    // without a connection.
    void reportOfflinePlay();
    // Hands a stream URL to the local player (the facade's road for
    // channels and on-demand elements).
    void playURL(const net::URL& url);
    // Hands a URL that takes no stream-quality suffix to the local player.
    void playLocalURL(const net::URL& url, std::function<void()> whenReadyForFullscreen);
    // The one-shot answers of a programme request.
    void elementFetched(const base::Notification& notification);
    void programDoFetched(const base::Notification& notification);
    void playMediaElement(const std::shared_ptr<MediaElementDO>& element);
    // The bar, history and aggregation set-up of an on-demand element.
    void playMediaElementCommonSetup(const std::shared_ptr<MediaElementDO>& element);
    // Reads the largest image of the facade's element into lastProgramImage.
    void updateProgramImage();
    // Adopts the on-demand item a cast receiver plays.
    void updateMediaElementFromCast(const std::string& programId);
    // Restarts the now-playing aggregation on the loaded channel.
    void restartPlayQueueManager();
    // The container's listener of "PLAY_QUEUE_TOKEN".
    void playerContainerPlayQueueUpdated(const base::Notification& notification);
    void updateChannelPlayDate(const std::string& channelId);

    // "PLAY_PAUSE_NOTIFICATION" and "BUFFERING_NOTIFICATION", from any
    // sender: by identity (removed by it), or held by the returned
    // registration.
    void addPlayPauseObserver(const void* observer, Observer selector);
    [[nodiscard]] base::ObserverToken addPlayPauseObserver(Observer selector);
    void removePlayPauseObserver(const void* observer);
    void addBufferingObserver(const void* observer, Observer selector);
    [[nodiscard]] base::ObserverToken addBufferingObserver(Observer selector);
    void removeBufferingPauseObserver(const void* observer);
    // The play/pause icon pulses until the next play/pause update.
    void bufferingStarted();
    // A requested item that will not load: the pulse ends, and the icon
    // shows what the player does now (nothing of the loading item will
    // bring a play/pause update).
    void bufferingFailed();

    // ---- The bar
    // While casting, the receiver's title and subtitle.
    void setCCMetadata();
    // The logo's image is wider than 35 (75) points.
    bool hasWideChannelImage() const;
    bool hasVeryWideChannelImage() const;
    void layoutSubviews() override;
    void setSizeAndPositionOnLabels();
    gfx::Size sizeForTitle() const;
    gfx::Size sizeForSubtitle() const;
    // The icon and its accessibility label follow the facade's play state;
    // nothing while a cast device is connected (the receiver drives it).
    void playPauseUpdated(const base::Notification* notification);
    void updateIconStausFromChromecast(const std::shared_ptr<const cast::MediaStatus>& status);
    // Pulls the full-screen player up from the bar.
    void handlePan(ui::GestureRecognizer& gesture);
    // The progress of a pan at this height of the root view (single precision).
    static float panProgress(double y, double height);
    const std::shared_ptr<ui::PercentDrivenInteractiveTransition>& percentUpdater() const { return percentUpdater_; }
    // The container is the transition delegate of the full-screen players.
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForPresentedController(
        ui::ViewController& presented, ui::ViewController& presenting, ui::ViewController& source) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForDismissedController(
        ui::ViewController& dismissed) override;
    std::shared_ptr<ui::InteractiveTransitioning> interactionControllerForPresentation(
        ui::AnimatedTransitioning& animator) override;
    // Hides (YES) or shows the bar's VoiceOver elements.
    void toggleAccessibility(bool hidden);

    // ---- Keep-alive and the system's now-playing entry
    void startKeepAlive();
    // The tick: now-playing entry, seconds played, chapter line, cast
    // texts, layout.
    void SchrodingersTimer();
    void updateSystemNowPlaying();
    const std::shared_ptr<base::Timer>& ticker() const { return ticker_; }
    // The artwork of a live channel's now-playing entry.
    const gfx::ImagePtr& lastChannelImage() const { return lastChannelImage_; }
    void setLastChannelImage(gfx::ImagePtr image) { lastChannelImage_ = std::move(image); }

    // ---- Play, pause and the full-screen player
    // The receiver while a cast device is connected, else the local player.
    void play();
    void pause();
    // The local player pauses and its pause accounting starts again.
    void pauseDevice();
    // The local player goes back to the live edge.
    void live();
    // The bar's toggle, from its button or with no sender. With the
    // edition's default district channel loaded, paused and no district
    // ever chosen, the district chooser comes first.
    void playPause(ui::Control& sender) { playPause(); }
    void playPause();
    void presentDistrictPickerOnComplete(std::function<void()> onComplete);
    // From the bar (its pan): the full-screen player of what is loaded,
    // 0.2 s after the cover.
    void openFullPlayer();
    // The bar's VoiceOver elements, activated: VoiceOver has no pan, so
    // they open the player too. A finger's tap on them does nothing; a
    // finger pulls the player up.
    void openFullPlayer(ui::Control& sender);
    // Opens the full-screen player of what is loaded, unless refused; the
    // refusal holds for this one call.
    void openFullscreenPlayerOnSelection();
    std::shared_ptr<ui::ViewController> controllerForCurrentStateWithDelayedDisplay(bool delayed);
    std::shared_ptr<FullscreenPlayerOnDemandViewController> controllerForFullScreenWithMediaElement(
        const std::shared_ptr<MediaElementDO>& element, bool shouldDelayDisplay);
    std::shared_ptr<FullscreenPlayerOnDemandViewController> controllerForFullscreenWithOfflineMediaObject(
        const std::shared_ptr<OfflineMediaObject>& item, bool shouldDelayDisplay);
    std::shared_ptr<FullscreenPlayerOnDemandViewController> controllerForFullscreenWithPodcast(
        const std::shared_ptr<PodcastPlaybackObject>& episode, bool shouldDelayDisplay);
    std::shared_ptr<FullscreenPlayerChannelViewController> controllerForFullScreenWithChannel(
        const std::shared_ptr<ChannelDO>& channel);
    void openFullPlayerAnimated(bool animated, const std::shared_ptr<ui::ViewController>& controller);
    void openFullPlayerAnimated(const std::shared_ptr<ui::ViewController>& controller) {
        openFullPlayerAnimated(true, controller);
    }
    void openFullPlayerNonAnimated(const std::shared_ptr<ui::ViewController>& controller) {
        openFullPlayerAnimated(false, controller);
    }
    // Refreshes the open full-screen player once the item has a duration:
    // checks every 0.1 s, one chain at a time, for at most 10 s.
    void updateAfterDuration();
    void clearPlayerData();

    // ---- Progress and measurement
    // Takes the facade and the cast sender again (queries through them
    // answer NO, and commands do nothing, until the first tick).
    void updatePlayProgress();
    void storeLastPlayed();
    // Ends the media-analytics session, and a set-up still waiting for its
    // delay.
    void stopMediaAnalytics();
    // 1.0 s later, unless a cast device is connected by then: a session on
    // the element's beacon with its metadata, following the local player.
    void setupMediaAnalytics(const std::shared_ptr<MediaElementDO>& element);
    void setupMediaAnalyticsFromBackground();
    void setMediaAnalyticsData(const std::string& key, const std::string& value);

    // ---- Skips and the live buffer
    // 15 s forward (a live channel: toward the live edge, never past it).
    void skipForward();
    void skipBack();
    // 600 s behind the live edge.
    void goBackForLiveBuffer();
    void playLive();

    // ---- The bar
    // Hides programIcon and shows the channel's dark logo.
    void updateChannelIcon(const std::shared_ptr<ChannelDO>& channel);
    // Downloads the now-playing artwork of a channel into lastChannelImage;
    // nothing for the URL last asked for. An answer for an earlier URL is
    // dropped.
    void updateChannelImage(const std::optional<std::string>& urlString);

    // What is loaded, not whether it sounds.
    bool isPlayingChannel() const { return currentChannel_ != nullptr; }
    bool isPlayingProgram() const { return currentProgramId_.has_value(); }
    bool isPlayingChannelId(const std::optional<std::string>& channelId) const;
    bool isPlayingProgramId(const std::optional<std::string>& programId) const;
    // Less than 15 s behind the live edge.
    bool isPlayingLive() const;
    // Seconds from the item's start on the local player.
    double progressFromZeroInSeconds() const;
    // Seconds: the edition's live buffer for a loaded channel, else the
    // local player's whole seconds.
    double currentItemDuration() const;
    // Seconds paused since the position was last set; 0 while casting.
    double timeAssetHasSpentPaused() const;
    // How far the live play head lies behind the live edge.
    double intervalBehindLive() const;
    // The live stream's range start has been taken at this play start. One
    // test for every reader: 0, a negative value and not a number are unset.
    bool isChannelStartIndexSet() const { return channelStartIndex_ > 0.0; }

    // Sets the streaming measurement up for the loaded stream, once the
    // facade holds its element, and starts it.
    void TNSStreamLoggingStartupHelper();
    // The progress events of what is loaded: an on-demand item by its
    // stored share, a channel by the seconds it played.
    void reportProgressForChannel();
    void reportProgressForProgram();
    // The local player reached the end of the item.
    void playbackFinished();
    // Reloads the last played item; it plays only with start.
    void getLastPlayedAndStartPlaying(bool start);
    // Loads a channel without starting it: the fresh-install channel, or
    // the channel a cast receiver plays. The channel list replaces it by
    // its full record.
    void firstInitWithChannel(const std::shared_ptr<ChannelDO>& channel);
    void getFullChannelDO(const base::Notification& notification);
    // Rebuilds the live stream at the same distance behind the live edge,
    // and 2.0 s later lays an open full-screen live player out again.
    void restartChannel();
    void willEnterForground();
    void willEnterBackground();
    void restartAtLocation(double seconds);
    // Writes the now-playing item's programme and element titles to the log.
    void logData(const std::shared_ptr<PlayQueueDO>& item);
    // Plays what plays again at the stream quality just chosen, without
    // opening the full-screen player: a channel from the full-screen
    // offset, a programme from its stored played duration.
    void restartPlayingAfterQualityChange();

    // The height of the bar's background: the room screens leave free at
    // their bottom.
    double heightOfPlayer() const;
    // The bar's labels take the font size of the larger-fonts setting.
    void redrawLabels();

    // The loaded live channel; its setter also sets the facade's.
    const std::shared_ptr<ChannelDO>& currentChannel() const { return currentChannel_; }
    void setCurrentChannel(std::shared_ptr<ChannelDO> channel);
    // The loaded on-demand item's id; its setter also sets the facade's.
    const std::optional<std::string>& currentProgramId() const { return currentProgramId_; }
    void setCurrentProgramId(std::optional<std::string> programId);
    const std::optional<std::string>& currentCategoryId() const { return currentCategoryId_; }
    void setCurrentCategoryId(std::optional<std::string> id) { currentCategoryId_ = std::move(id); }
    const std::shared_ptr<PodcastPlaybackObject>& podcast() const { return podcast_; }
    void setPodcast(std::shared_ptr<PodcastPlaybackObject> podcast) { podcast_ = std::move(podcast); }
    const std::shared_ptr<OfflineMediaObject>& offlineMediaObject() const { return offlineMediaObject_; }
    void setOfflineMediaObject(std::shared_ptr<OfflineMediaObject> item) { offlineMediaObject_ = std::move(item); }

    // Where the next URL hand-over starts: 0 the live edge or the item's
    // start, negative seconds behind the live edge, positive a position on
    // demand; -1 none.
    float playerStartOffset() const { return playerStartOffset_; }
    void setPlayerStartOffset(float offset) { playerStartOffset_ = offset; }
    // Whether the next URL hand-over starts playback.
    bool startPlaying() const { return startPlaying_; }
    void setStartPlaying(bool start) { startPlaying_ = start; }
    // The offset from the live edge chosen in the full-screen player or by a
    // skip: 0 or negative seconds.
    double fullscreenPlayerOffset() const { return fullscreenPlayerOffset_; }
    void setFullscreenPlayerOffset(double offset) { fullscreenPlayerOffset_ = offset; }
    // The live stream's range start at play start, seconds.
    double channelStartIndex() const { return channelStartIndex_; }
    void setChannelStartIndex(double index) { channelStartIndex_ = index; }
    std::int64_t channelBarWidth() const { return channelBarWidth_; }
    void setChannelBarWidth(std::int64_t width) { channelBarWidth_ = width; }
    // Where a network restart returns to, seconds.
    float restartPlayTarget() const { return restartPlayTarget_; }
    void setRestartPlayTarget(float target) { restartPlayTarget_ = target; }
    std::int32_t numberOfSecondsChannelPlayed() const { return numberOfSecondsChannelPlayed_; }
    void setNumberOfSecondsChannelPlayed(std::int32_t seconds) { numberOfSecondsChannelPlayed_ = seconds; }
    // When the live range start last moved.
    const std::optional<base::Date>& lastUpdateStartRangeDate() const { return lastUpdateStartRangeDate_; }
    void setLastUpdateStartRangeDate(std::optional<base::Date> date) { lastUpdateStartRangeDate_ = date; }
    const std::optional<std::string>& lastChannelProgramID() const { return lastChannelProgramID_; }
    void setLastChannelProgramID(std::optional<std::string> id) { lastChannelProgramID_ = std::move(id); }
    bool refuseToOpenFullScreen() const { return refuseToOpenFullScreen_; }
    void setRefuseToOpenFullScreen(bool refuse) { refuseToOpenFullScreen_ = refuse; }
    bool fullscreenOpening() const { return fullscreenOpening_; }
    void setFullscreenOpening(bool opening) { fullscreenOpening_ = opening; }
    const std::shared_ptr<PlayerInterface>& playerInterface() const { return playerInterface_; }
    void setPlayerInterface(std::shared_ptr<PlayerInterface> facade) { playerInterface_ = std::move(facade); }
    const std::shared_ptr<ChromecastPlayer>& ccPlayer() const { return ccPlayer_; }
    void setCcPlayer(std::shared_ptr<ChromecastPlayer> player) { ccPlayer_ = std::move(player); }
    const std::shared_ptr<RadioPlayerController>& playerController() const { return playerController_; }
    const gfx::ImagePtr& lastProgramImage() const { return lastProgramImage_; }
    void setLastProgramImage(gfx::ImagePtr image) { lastProgramImage_ = std::move(image); }
    const std::optional<net::URL>& mediaAnalyticsBeaconURL() const { return mediaAnalyticsBeaconURL_; }
    void setMediaAnalyticsBeaconURL(std::optional<net::URL> url) { mediaAnalyticsBeaconURL_ = std::move(url); }
    const std::shared_ptr<base::Timer>& updateProgressTimer() const { return updateProgressTimer_; }
    void setUpdateProgressTimer(std::shared_ptr<base::Timer> timer) { updateProgressTimer_ = std::move(timer); }

    // The bar's views.
    std::shared_ptr<ui::View> bg() const { return bg_.lock(); }
    std::shared_ptr<ui::ImageView> channelIcon() const { return channelIcon_.lock(); }
    std::shared_ptr<ui::ImageView> programIcon() const { return programIcon_.lock(); }
    std::shared_ptr<ui::ImageView> arcView() const { return arcView_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> title() const { return title_.lock(); }
    std::shared_ptr<YoxLabelRegular> subTitle() const { return subTitle_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> channelTitle() const { return channelTitle_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> titleWideChannelImage() const { return titleWideChannelImage_.lock(); }
    std::shared_ptr<ui::ImageView> playPauseIcon() const { return playPauseIcon_.lock(); }
    std::shared_ptr<ui::Button> playPauseButton() const { return playPauseButton_.lock(); }
    std::shared_ptr<AccessibilityButton> radioplayerLabel() const { return radioplayerLabel_.lock(); }
    std::shared_ptr<AccessibilityButton> leftAccessibilityButton() const { return leftAccessibilityButton_.lock(); }
    // The bar's right-hand VoiceOver element, which its texts hand the
    // focus on to: the play/pause button itself.
    std::shared_ptr<ui::Button> rightAccessibiltyButton() const { return rightAccessibiltyButton_.lock(); }

    // The current item failed to play to its end, or stalled; cleared when
    // the live range moves on again.
    bool playerItemTimeError() const { return playerItemTimeError_; }
    void setPlayerItemTimeError(bool error) { playerItemTimeError_ = error; }
    bool playerItemStallError() const { return playerItemStallError_; }
    void setPlayerItemStallError(bool error) { playerItemStallError_ = error; }
    // A network restart of the live stream is under way.
    bool restartInProgress() const { return restartInProgress_; }
    void setRestartInProgress(bool inProgress) { restartInProgress_ = inProgress; }

private:
    // The container as the delayed calls and listeners hold it.
    std::weak_ptr<PlayerContainer> weakSelf();
    // The media-analytics session for the element, once the delay is over.
    void beginMediaAnalytics(const std::shared_ptr<MediaElementDO>& element);
    void setLabelTexts(const std::string& title, const std::string& subTitle);
    // What VoiceOver says of the play/pause button: "Pause" while playing,
    // else the play text of the programme shown; none with nothing loaded.
    std::optional<std::string> playPauseAccessibilityLabel(bool playing) const;
    // The bar's VoiceOver element reads its texts; the play/pause button
    // and its icon are there only while something is loaded.
    void updateAccessibilityElements();
    void showProgramIcon(bool show);
    void scheduleUpdateAfterDuration();
    std::string localized(const std::string& key) const;
    // Through the facade once the first progress tick has taken it.
    bool castConnected() const;
    // The channel list's listener that replaces a restored or adopted
    // channel by its full record.
    void listenForFullChannel();

    std::weak_ptr<ui::View> bg_;
    std::weak_ptr<ui::ImageView> channelIcon_;
    std::weak_ptr<ui::ImageView> programIcon_;
    std::weak_ptr<ui::ImageView> arcView_;
    std::weak_ptr<YoxLabelSemiBold> title_;
    std::weak_ptr<YoxLabelRegular> subTitle_;
    std::weak_ptr<YoxLabelSemiBold> channelTitle_;
    std::weak_ptr<YoxLabelSemiBold> titleWideChannelImage_;
    std::weak_ptr<ui::ImageView> playPauseIcon_;
    std::weak_ptr<ui::Button> playPauseButton_;
    std::weak_ptr<AccessibilityButton> radioplayerLabel_;
    std::weak_ptr<AccessibilityButton> leftAccessibilityButton_;
    std::weak_ptr<ui::Button> rightAccessibiltyButton_;
    std::shared_ptr<ui::PercentDrivenInteractiveTransition> percentUpdater_;
    std::shared_ptr<base::Timer> ticker_;
    base::ObserverToken playPauseObserver_;
    gfx::ImagePtr lastChannelImage_;
    std::optional<std::string> lastRequestedChannelImageURL_ = std::string();
    std::uint64_t channelImageRequest_ = 0;
    // Count the channel and programme requests; an answer to an earlier one
    // is dropped.
    std::uint64_t channelRequest_ = 0;
    std::uint64_t programRequest_ = 0;
    net::HttpTask channelImageTask_;
    std::shared_ptr<base::Timer> mediaAnalyticsSetupTimer_;
    std::shared_ptr<base::Timer> openFullPlayerTimer_;
    std::shared_ptr<ui::ViewController> pendingFullPlayer_;
    base::ObserverToken bufferingObserver_;
    base::ObserverToken playQueueRegistration_;
    base::ObserverToken channelListRegistration_;
    rx::Disposable programImageSubscription_;
    rx::Disposable programIconSubscription_;
    std::shared_ptr<base::Timer> updateAfterDurationTimer_;
    std::optional<base::Date> updateAfterDurationDeadline_;

    std::shared_ptr<ChannelDO> currentChannel_;
    std::optional<std::string> currentProgramId_;
    std::optional<std::string> currentCategoryId_;
    std::shared_ptr<PodcastPlaybackObject> podcast_;
    std::shared_ptr<OfflineMediaObject> offlineMediaObject_;
    float playerStartOffset_ = 0;
    bool startPlaying_ = false;
    double fullscreenPlayerOffset_ = 0;
    double channelStartIndex_ = 0;
    std::int64_t channelBarWidth_ = 0;
    float restartPlayTarget_ = 0;
    std::int32_t numberOfSecondsChannelPlayed_ = 0;
    std::optional<base::Date> lastUpdateStartRangeDate_;
    std::optional<std::string> lastChannelProgramID_;
    bool refuseToOpenFullScreen_ = false;
    bool fullscreenOpening_ = false;
    std::shared_ptr<PlayerInterface> playerInterface_;
    std::shared_ptr<ChromecastPlayer> ccPlayer_;
    std::shared_ptr<RadioPlayerController> playerController_;
    gfx::ImagePtr lastProgramImage_;
    std::optional<net::URL> mediaAnalyticsBeaconURL_;
    std::shared_ptr<base::Timer> updateProgressTimer_;
    // The programme asked for whose element has not reached the local
    // player yet: until it has, the local player sounds (or holds) what
    // came before, whose position is no position of this programme.
    std::optional<std::string> programAwaitingElement_;
    bool playerItemTimeError_ = false;
    bool playerItemStallError_ = false;
    bool restartInProgress_ = false;
};

}  // namespace radio
