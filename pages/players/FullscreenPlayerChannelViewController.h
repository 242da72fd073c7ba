#pragma once

#include "ui/ViewController.h"

#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "base/Value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cast {
class CastButton;
}
namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class Layer;
class ScrollView;
class Touch;
class View;
}  // namespace ui

namespace radio {

class ChannelDO;
class ChannelScrubBarView;
class FullPlayerLiveElementsViewController;
class IllustrationDO;
class LiveElementDO;
class PlayerContainer;
class PlayerInterface;
class PlayQueueDO;
class YoxLabelRegular;
class YoxLabelSemiBold;

// The full-screen player of a live channel: what is on air at the listening
// position with its image and reflection, the clock time of that position,
// the live buffer's waveform scrub bar, play/pause, the skips, the jump
// back into the live buffer (with its explanation the first times), and a
// second page with the channel's live elements. Pulling the first page
// down closes it.
//
// Every timer and delayed step holds the player weakly; the 0.45 s ticker
// runs only while the player is on screen, however it leaves it.
class FullscreenPlayerChannelViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(FullscreenPlayerChannelViewController)
public:
    static constexpr double kTickerInterval = 0.45;
    static constexpr double kDetailsScrubTop = 135;
    // The row of play/pause, the skips, the live buffer and live buttons
    // stands this part of the way from the scrub bar to the screen's foot.
    static constexpr double kControlsBelowScrub = 0.27;
    // On the list page play/pause moves aside to the left column, clear of
    // the list button that takes the centre there.
    static constexpr double kListPagePlayPauseCenterX = 38;
    static constexpr const char* kHelpTextHiddenKey = "HELPTEXT_FULLSCREEN_HIDDEN";
    static constexpr const char* kBufferSeenCountKey = "bufferSeenCount";

    FullscreenPlayerChannelViewController();
    ~FullscreenPlayerChannelViewController() override;

    static std::shared_ptr<FullscreenPlayerChannelViewController> initWithChannel(std::shared_ptr<ChannelDO> channel);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    // The two centre buttons take no touches of their own (unless VoiceOver
    // runs): a finger on one scales or highlights it, and lifted there it
    // acts.
    void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches) override;
    void touchesCancelled(const std::vector<std::shared_ptr<ui::Touch>>& touches) override;

    // ---- The controls
    void close(ui::Control& sender) { close(); }
    void close();
    void playPause(ui::Control& sender) { playPause(); }
    void playPause();
    void skipForward(ui::Control& sender) { skipForward(); }
    void skipForward();
    void skipBack(ui::Control& sender) { skipBack(); }
    void skipBack();
    void liveBuffer(ui::Control& sender) { liveBuffer(); }
    void liveBuffer();
    void playDirect(ui::Control& sender) { playDirect(); }
    void playDirect();
    void openPlayList(ui::Control& sender) { openPlayList(); }
    void openPlayList();
    void skipToOffset(std::int64_t seconds);
    void play();
    void pause();
    void enablePlay();
    void enablePause();
    void playPauseChanged();
    void recoverStatusBarStyle();
    void hideScrubBar();
    void closeOnRestart() { close(); }
    // Two diagnostic lines with what is on air.
    void logData();
    // The explanation of the live buffer the first two times, then
    // straight back 600 s.
    void presentBufferInfo();
    // Back 600 s into the live buffer (also when the explanation closes).
    void setBufferInfoClosed();
    // Switches the open player to another channel.
    void setChannel(std::shared_ptr<ChannelDO> channel);

    // ---- Position, ticker and scrub bar
    void updateDisplayElements();
    void clearScrubBar();
    void delayedScrubbarBuild();
    void setupScrubBar();
    void startTicker();
    void updateTicker();
    // The clock text of the position t seconds behind the live edge (the
    // cast receiver's clock while casting); a paused player keeps a text
    // within 1.5 s of the one shown.
    void setProgressText(float secondsBehindLive, bool isScrubbing);
    void updateScrubLayer();
    void updateScrubWaveformPlayHeadAtSeconds(float playHead, float bufferedSeconds);
    std::shared_ptr<ui::ImageView> makeLiveUIImageViewWithPlayHeadAtSeconds(float playHead, float bufferedSeconds);
    std::shared_ptr<ui::Layer> makeLiveWaveformLayerWithPlayHeadAtSeconds(float playHead, float bufferedSeconds);
    // The listener began to drag the scrub bar: the images dim.
    void scrubbingStarted();
    // A drag ended with a seek: the images come back a second later.
    void scrubbingEnded();

    // ---- The now-playing panel
    // A "PLAY_QUEUE_TOKEN" notification: once directly, then handed on by
    // the mini-player bar while this player is presented.
    void playQueueUpdated(const base::Notification& notification);
    void setSubtitleFromElement(const std::shared_ptr<LiveElementDO>& element);
    void setLiveImage(const std::optional<std::string>& url);
    // The image the cast receiver reports.
    void setImagesFromCast(const std::string& url);
    const std::string& castImage() const { return castImage_; }
    void decorateWithChannel();
    void setCCMetadata();
    // What is on air d seconds from now (negative: in the past).
    void updateInfoWhenScrubbing(float secondsFromNow);
    void updateIndexAfterCastUpdate(float secondsFromNow) { updateInfoWhenScrubbing(secondsFromNow); }

    // ---- Pages
    void updateDetailsView();
    void scrollViewDidScroll();
    void scrollViewDidEndDragging(bool willDecelerate);
    void scrollViewDidEndDecelerating();
    float scrubScrollCenterY() const;

    // ---- State
    // The now-playing item last taken; an error payload keeps the one before.
    const std::shared_ptr<PlayQueueDO>& playQueue() const { return playQueue_; }
    // The channel the player shows.
    const std::shared_ptr<ChannelDO>& channel() const { return currentChannel_; }
    const std::shared_ptr<LiveElementDO>& currentLiveElement() const { return currentLiveElement_; }
    std::int64_t tickerOffsetForDisplay() const { return tickerOffsetForDisplay_; }
    bool wasLiveLastUpdate() const { return wasLiveLastUpdate_; }
    bool isClosing() const { return closing_; }
    bool animateInDone() const { return animateInDone_; }
    const std::optional<std::string>& lastLiveImageURL() const { return lastLiveImageURL_; }
    const std::shared_ptr<base::Timer>& ticker() const { return ticker_; }
    // Points of waveform image; this player's own (5 s a point).
    float barWidth() const { return barWidth_; }
    const std::shared_ptr<FullPlayerLiveElementsViewController>& indexPointsVC() const { return indexPointsVC_; }
    const std::shared_ptr<ui::View>& programDetails() const { return programDetails_; }
    const std::shared_ptr<ui::Label>& errorView() const { return errorView_; }
    const std::map<std::string, float>& cachedProperties() const { return cachedProperties_; }
    const std::shared_ptr<ui::View>& airplayButton() const { return airplayButton_; }
    // The waveform layer was rebuilt this many times.
    int waveformRedraws() const { return waveformRedraws_; }

    // The scrub bar (the player's own unless one is given).
    const std::shared_ptr<ui::ScrollView>& scrubScrollView() const { return scrubScrollView_; }
    void setScrubScrollView(std::shared_ptr<ui::ScrollView> view) { scrubScrollView_ = std::move(view); }
    const std::shared_ptr<ui::ImageView>& scrubImageView() const { return scrubImageView_; }
    void setScrubImageView(std::shared_ptr<ui::ImageView> view) { scrubImageView_ = std::move(view); }
    bool forceWaveformRedraw() const { return forceWaveformRedraw_; }
    void setForceWaveformRedraw(bool force) { forceWaveformRedraw_ = force; }

    // ---- Outlets
    std::shared_ptr<YoxLabelSemiBold> titleLabel() const { return titleLabel_.lock(); }
    void setTitleLabel(const std::shared_ptr<YoxLabelSemiBold>& label) { titleLabel_ = label; }
    std::shared_ptr<YoxLabelRegular> subtitle() const { return subtitle_.lock(); }
    void setSubtitle(const std::shared_ptr<YoxLabelRegular>& label) { subtitle_ = label; }
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    void setImageView(const std::shared_ptr<ui::ImageView>& view) { imageView_ = view; }
    std::shared_ptr<ui::ImageView> reflectedImageView() const { return reflectedImageView_.lock(); }
    void setReflectedImageView(const std::shared_ptr<ui::ImageView>& view) { reflectedImageView_ = view; }
    std::shared_ptr<ui::Label> timeAtPlayhead() const { return timeAtPlayhead_.lock(); }
    void setTimeAtPlayhead(const std::shared_ptr<ui::Label>& label) { timeAtPlayhead_ = label; }
    std::shared_ptr<ui::Label> castingTo() const { return castingTo_.lock(); }
    std::shared_ptr<YoxLabelSemiBold> helptext() const { return helptext_.lock(); }
    std::shared_ptr<ui::Button> liveBufferButton() const { return liveBufferButton_.lock(); }
    std::shared_ptr<ui::Button> openPlayListButton() const { return openPlayListButton_.lock(); }
    std::shared_ptr<ui::ImageView> logo() const { return logo_.lock(); }
    std::shared_ptr<ui::ScrollView> pagingScrollView() const { return pagingScrollView_.lock(); }
    std::shared_ptr<ui::ImageView> gradientView() const { return gradientView_.lock(); }
    std::shared_ptr<YoxLabelRegular> datetime() const { return datetime_.lock(); }
    std::shared_ptr<ui::Button> playPauseButton() const { return playPauseButton_.lock(); }
    std::shared_ptr<ui::Button> shareButton() const { return shareButton_.lock(); }
    std::shared_ptr<ui::Button> back15Seconds() const { return back15Seconds_.lock(); }
    std::shared_ptr<ui::Button> forward15Seconds() const { return forward15Seconds_.lock(); }
    std::shared_ptr<ui::Button> closeButton() const { return close_.lock(); }
    std::shared_ptr<ui::View> playheadBar() const { return playheadBar_.lock(); }
    std::shared_ptr<ui::Label> debug() const { return debug_.lock(); }
    std::shared_ptr<ui::View> airplayPosition() const { return airplayPosition_.lock(); }
    std::shared_ptr<ui::Button> playDirectButton() const { return playDirectButton_.lock(); }
    // The veil over the picture behind the list page's compact band.
    std::shared_ptr<ui::View> bandShade() const { return bandShade_.lock(); }

private:
    std::weak_ptr<FullscreenPlayerChannelViewController> weakSelf();
    void viewDidLoadOrUpdate();
    void commonInit();
    void adjustSkipButtons();
    void layOutForScreen();
    void showCentreButtonsReleased();
    void adjustToScreenHeight();
    void hideUnusedIcons();
    void startEntrance();
    void registerPlayPauseObserver();
    bool casting() const;
    void applyPageState(float ratio);

    ui::StatusBarStyle previousStatusBarStyle_ = ui::StatusBarStyle::Default;
    bool closing_ = false;
    std::weak_ptr<YoxLabelSemiBold> titleLabel_;
    std::weak_ptr<YoxLabelRegular> subtitle_;
    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::ImageView> reflectedImageView_;
    std::weak_ptr<ui::Label> castingTo_;
    std::weak_ptr<YoxLabelSemiBold> helptext_;
    std::weak_ptr<ui::Button> liveBufferButton_;
    std::weak_ptr<ui::Button> openPlayListButton_;
    std::weak_ptr<ui::ImageView> logo_;
    std::weak_ptr<ui::ScrollView> pagingScrollView_;
    std::weak_ptr<ui::ImageView> gradientView_;
    std::weak_ptr<YoxLabelRegular> datetime_;
    std::weak_ptr<ui::Label> timeAtPlayhead_;
    std::weak_ptr<ui::Button> playPauseButton_;
    std::weak_ptr<ui::Button> shareButton_;
    std::weak_ptr<ui::Button> back15Seconds_;
    std::weak_ptr<ui::Button> forward15Seconds_;
    std::weak_ptr<ui::Button> close_;
    std::weak_ptr<ui::View> playheadBar_;
    std::weak_ptr<ui::Label> debug_;
    std::weak_ptr<ui::View> airplayPosition_;
    std::weak_ptr<ui::Button> playDirectButton_;
    std::weak_ptr<ui::View> bandShade_;
    std::shared_ptr<ui::View> airplayButton_;
    std::shared_ptr<cast::CastButton> castButton_;
    bool animateInDone_ = false;
    bool wasLiveLastUpdate_ = true;
    std::shared_ptr<ui::Label> errorView_;
    std::shared_ptr<ChannelDO> currentChannel_;
    std::shared_ptr<PlayerContainer> playerContainer_;
    std::shared_ptr<PlayerInterface> playerInterface_;
    std::shared_ptr<LiveElementDO> currentLiveElement_;
    std::shared_ptr<IllustrationDO> currentImages_;
    std::shared_ptr<PlayQueueDO> playQueue_;
    std::int64_t tickerOffsetForDisplay_ = 0;
    std::shared_ptr<base::Timer> ticker_;
    std::int64_t currentDuration_ = 0;
    std::optional<std::string> lastLiveImageURL_;
    bool forceWaveformRedraw_ = false;
    std::shared_ptr<ui::ImageView> scrubImageView_;
    std::shared_ptr<FullPlayerLiveElementsViewController> indexPointsVC_;
    std::shared_ptr<ui::ScrollView> scrubScrollView_;
    std::shared_ptr<ui::View> programDetails_;
    std::map<std::string, float> cachedProperties_;
    base::TaskHandle currentSetImageDisposable_;
    std::string castImage_;
    float barWidth_ = 0;
    bool playPauseObserved_ = false;
    bool directPlayQueueListener_ = false;
    base::ObserverToken playQueueToken_;
    base::ObserverToken playPauseToken_;
    int waveformRedraws_ = 0;
};

}  // namespace radio
