#pragma once

#include "uikit/ComponentView.h"

#include "net/URL.h"

#include "gfx/Image.h"

#include "base/Date.h"
#include "base/Timer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace radio {

class ChannelDO;
class ChromecastPlayer;
class OfflineMediaObject;
class PlayerInterface;
class PodcastPlaybackObject;
class RadioPlayerController;
class YoxLabel;

// The hub of every play request and the mini-player bar at the bottom of
// the screen: it holds what is loaded (a channel, a programme, a podcast
// episode or a downloaded item), the offsets of the live stream, and the
// one local player.
class PlayerContainer : public ComponentView {
    UI_VIEW_CLASS(PlayerContainer)
public:
    static const std::shared_ptr<PlayerContainer>& shared();

    // The set-up at creation: makes the local player.
    void firstSetup();

    // What is loaded, not whether it sounds.
    bool isPlayingChannel() const { return currentChannel_ != nullptr; }
    bool isPlayingProgram() const { return currentProgramId_.has_value(); }
    // Seconds: the edition's live buffer for a loaded channel, else the
    // local player's whole seconds.
    double currentItemDuration() const;
    // The live stream's range start has been taken at this play start. One
    // test for every reader: 0, a negative value and not a number are unset.
    bool isChannelStartIndexSet() const { return channelStartIndex_ > 0.0; }

    // Progress of what is loaded, the end of an item, the streaming
    // measurement and the restore of the last played item. These come with
    // the history, measurement and restart work; until then they do nothing.
    void reportProgressForChannel();
    void reportProgressForProgram();
    void playbackFinished();
    void TNSStreamLoggingStartupHelper();
    void getLastPlayedAndStartPlaying(bool start);
    // Plays what plays again at the stream quality just chosen.
    void restartPlayingAfterQualityChange();

    // The height of the bar's background: the room screens leave free at
    // their bottom.
    double heightOfPlayer() const;
    // The bar's labels take the font size of the larger-fonts setting.
    void redrawLabels();
    std::shared_ptr<ui::View> bg() const { return bg_.lock(); }
    std::shared_ptr<YoxLabel> title() const { return title_.lock(); }
    std::shared_ptr<YoxLabel> subTitle() const { return subTitle_.lock(); }
    std::shared_ptr<YoxLabel> channelTitle() const { return channelTitle_.lock(); }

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
    std::weak_ptr<ui::View> bg_;
    std::weak_ptr<YoxLabel> title_;
    std::weak_ptr<YoxLabel> subTitle_;
    std::weak_ptr<YoxLabel> channelTitle_;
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
    bool playerItemTimeError_ = false;
    bool playerItemStallError_ = false;
    bool restartInProgress_ = false;
};

}  // namespace radio
