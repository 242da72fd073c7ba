#pragma once

#include "ui/ViewController.h"

#include "base/Date.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {
class Timer;
struct Notification;
}  // namespace base

namespace gfx {
class Image;
}

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
class Touch;
class View;
class VolumeView;
}  // namespace ui

namespace radio {

class BaseScrubBarView;
class FullPlayerIndexPointsViewController;
class IllustrationDO;
class MediaElementDO;
class OfflineMediaObject;
class PlayerContainer;
class PlayerInterface;
class PlayQueueDO;
class PlayQueueManager;
class PodcastPlaybackObject;
class YoxLabelRegular;
class YoxLabelSemiBold;

// The full-screen player of an on-demand programme, a podcast episode or a
// downloaded item: the image with its reflection, title, index-point
// subtitle, date, the scrub bar over the item's waveform, the clock and
// length, play/pause and the 15 s skips. Its second page lists the index
// points; pulling the first page down closes it.
class FullscreenPlayerOnDemandViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(FullscreenPlayerOnDemandViewController)
public:
    // How long the clock waits between ticks, and how long the scrub bar
    // waits for the item's duration before it gives up.
    static constexpr double kTickInterval = 0.45;
    static constexpr double kScrubBarRetryInterval = 0.1;
    static constexpr double kScrubBarRetryLimit = 10.0;
    static constexpr const char* kHelpTextHiddenKey = "HELPTEXT_FULLSCREEN_HIDDEN";

    // With a delayed display the scrub area shows at the first layout.
    static std::shared_ptr<FullscreenPlayerOnDemandViewController> initWithMediaElement(
        std::shared_ptr<MediaElementDO> element, bool delayedDisplay);
    static std::shared_ptr<FullscreenPlayerOnDemandViewController> initWithOfflineMediaObject(
        std::shared_ptr<OfflineMediaObject> item, bool delayedDisplay);
    static std::shared_ptr<FullscreenPlayerOnDemandViewController> initWithPodcast(
        std::shared_ptr<PodcastPlaybackObject> episode, bool delayedDisplay);
    ~FullscreenPlayerOnDemandViewController() override;

    // For a downloaded item or a podcast episode, that item beside its element.
    const std::shared_ptr<OfflineMediaObject>& offlineMediaObject() const { return offlineMediaObject_; }
    const std::shared_ptr<PodcastPlaybackObject>& podcast() const { return podcast_; }

    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- Reached by the player container, root controller, timer and cast sender
    // The listener drags the scrub bar to the fraction of the item: the
    // elapsed time and the index point there show.
    void setProgressText(float ratio);
    // Drops the scrub bar and its waveform image from the screen.
    void clearScrubBar();
    // Builds the scrub bar (once the duration is known), lays the player out
    // again and shows what a delayed display held back.
    void updateDisplayElements();
    // The media element the player shows; setting one switches the open player to it.
    const std::shared_ptr<MediaElementDO>& mediaElement() const { return mediaElement_; }
    void setMediaElement(std::shared_ptr<MediaElementDO> element);
    // The receiver's image of what it plays.
    void setImagesFromCast(const std::string& url);
    const std::string& castImage() const { return castImage_; }
    void playPauseChanged(const base::Notification& notification);
    // A now-playing post; nothing registers the on-demand player for them
    // today, so only a direct call reaches it.
    void playQueueUpdated(const base::Notification& notification);
    // Writes the record's programme and live element to the console log.
    void logData(const std::shared_ptr<PlayQueueDO>& record);

    // ---- Actions of the interface file
    void skipBack(ui::Control& sender);
    void skipForward(ui::Control& sender);
    void close(ui::Control& sender);
    void playPause(ui::Control& sender);
    void openPlayList(ui::Control& sender);
    // Actions no control sends: back into a live buffer, to the live edge,
    // and a jump by whole seconds.
    void liveBuffer(ui::Control& sender);
    void playDirect(ui::Control& sender);
    void skipToOffset(int seconds);
    void touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches) override;
    void touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches) override;

    // ---- The clock and the scrub bar
    void startTicker();
    void updateTicker();
    void setupScrubBar();
    void updateScrubLayer();
    // The scrub bar's vertical centre for the page that shows.
    float scrubScrollCenterY() const;
    // The width of this player's waveform image, points.
    float waveformWidth() const { return waveformWidth_; }
    const std::shared_ptr<base::Timer>& ticker() const { return ticker_; }
    std::int64_t currentDuration() const { return currentDuration_; }
    // A retry of the scrub bar is planned: the item's duration is not known yet.
    bool isWaitingForDuration() const { return scrubBarRetry_ != nullptr; }

    // ---- The list page
    void updateDetailsView();
    void scrollViewDidScroll(ui::ScrollView& scrollView);
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate);
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView);
    const std::shared_ptr<FullPlayerIndexPointsViewController>& indexPointsVC() const { return indexPointsVC_; }
    const std::shared_ptr<ui::View>& programDetails() const { return programDetails_; }
    bool isClosing() const { return closing_; }

    // ---- Outlets
    std::shared_ptr<YoxLabelSemiBold> titleLabel() const { return titleLabel_.lock(); }
    void setTitleLabel(const std::shared_ptr<YoxLabelSemiBold>& label) { titleLabel_ = label; }
    std::shared_ptr<YoxLabelRegular> subtitle() const { return subtitle_.lock(); }
    void setSubtitle(const std::shared_ptr<YoxLabelRegular>& label) { subtitle_ = label; }
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    void setImageView(const std::shared_ptr<ui::ImageView>& view) { imageView_ = view; }
    std::shared_ptr<ui::ImageView> reflectedImageView() const { return reflectedImageView_.lock(); }
    std::shared_ptr<ui::Label> timeAtPlayhead() const { return timeAtPlayhead_.lock(); }
    void setTimeAtPlayhead(const std::shared_ptr<ui::Label>& label) { timeAtPlayhead_ = label; }
    std::shared_ptr<ui::Label> length() const { return length_.lock(); }
    std::shared_ptr<ui::Label> datetime() const { return datetime_.lock(); }
    std::shared_ptr<ui::Label> castingTo() const { return castingTo_.lock(); }
    std::shared_ptr<ui::Label> helptext() const { return helptext_.lock(); }
    std::shared_ptr<ui::Button> openPlayListButton() const { return openPlayListButton_.lock(); }
    std::shared_ptr<ui::Button> playPauseButton() const { return playPauseButton_.lock(); }
    std::shared_ptr<ui::Button> closeButton() const { return close_.lock(); }
    std::shared_ptr<ui::Button> back15Seconds() const { return back15Seconds_.lock(); }
    std::shared_ptr<ui::Button> forward15Seconds() const { return forward15Seconds_.lock(); }
    std::shared_ptr<ui::ScrollView> pagingScrollView() const { return pagingScrollView_.lock(); }
    std::shared_ptr<ui::View> playheadBar() const { return playheadBar_.lock(); }
    std::shared_ptr<ui::View> divider() const { return divider_.lock(); }
    std::shared_ptr<ui::View> airplayPosition() const { return airplayPosition_.lock(); }
    const std::shared_ptr<ui::VolumeView>& airplayButton() const { return airplayButton_; }
    // Set by a drag of the scrub bar.
    bool hasDragged() const { return hasDragged_; }
    void setHasDragged(bool dragged) { hasDragged_ = dragged; }

    const std::shared_ptr<ui::ScrollView>& scrubScrollView() const { return scrubScrollView_; }
    void setScrubScrollView(std::shared_ptr<ui::ScrollView> view) { scrubScrollView_ = std::move(view); }
    const std::shared_ptr<ui::ImageView>& scrubImageView() const { return scrubImageView_; }
    void setScrubImageView(std::shared_ptr<ui::ImageView> view) { scrubImageView_ = std::move(view); }
    // The scrub area waits to be shown, until the next layout.
    bool displayDelayed() const { return displayDelayed_; }
    void setDisplayDelayed(bool delayed) { displayDelayed_ = delayed; }

private:
    std::weak_ptr<FullscreenPlayerOnDemandViewController> weakSelf();
    std::shared_ptr<BaseScrubBarView> scrubBar() const;
    void layOutForTheScreen();
    void commonInit();
    void viewDidLoadOrUpdate();
    void decorateWithMediaElement();
    void adjustSkipButtons();
    void delayedScrubbarBuild();
    void setLiveImage(const std::string& url, bool fromDownloadFolder);
    void animateInLiveImage(const std::shared_ptr<const gfx::Image>& image);
    void setCCMetadata();
    void enablePlay();
    void enablePause();
    void play();
    void pause();
    void recoverStatusBarStyle();
    void stopTimers();
    // Runs the step after the delay while the screen lives.
    void later(double delay, void (FullscreenPlayerOnDemandViewController::*step)());
    void updateScrubWaveformPlayHeadAtSeconds(std::int32_t playHead, std::int32_t buffered);
    std::shared_ptr<ui::ImageView> makeWaveformUIImageViewFromMediaElement(float playHead, float buffered);
    void updateOndemandIndexPointInfo();
    void setPlayheadAccessibilityString();
    void scheduleScrubBarRetry();
    void layOutForList(float ratio);
    void layOutForPullDown(float ratio);
    void setPanelUpdates(bool showing);
    float cached(const char* key) const;
    // The start values of the scroll-driven layout, taken once.
    void fillCachedProperties();

    std::weak_ptr<YoxLabelSemiBold> titleLabel_;
    std::weak_ptr<YoxLabelRegular> subtitle_;
    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::ImageView> reflectedImageView_;
    std::weak_ptr<ui::Label> castingTo_;
    std::weak_ptr<ui::Button> openPlayListButton_;
    std::weak_ptr<ui::ImageView> logo_;
    std::weak_ptr<ui::ScrollView> pagingScrollView_;
    std::weak_ptr<ui::ImageView> gradientView_;
    std::weak_ptr<ui::Label> datetime_;
    std::weak_ptr<ui::Label> timeAtPlayhead_;
    std::weak_ptr<ui::View> divider_;
    std::weak_ptr<ui::Label> length_;
    std::weak_ptr<ui::Button> playPauseButton_;
    std::weak_ptr<ui::Button> shareButton_;
    std::weak_ptr<ui::Button> back15Seconds_;
    std::weak_ptr<ui::Button> forward15Seconds_;
    std::weak_ptr<ui::Button> close_;
    std::weak_ptr<ui::View> playheadBar_;
    std::weak_ptr<ui::View> airplayPosition_;
    std::weak_ptr<ui::Label> helptext_;
    std::shared_ptr<ui::VolumeView> airplayButton_;
    // Over the picture, darkening it as the list page comes.
    std::shared_ptr<ui::View> imageDimming_;

    ui::StatusBarStyle previousStatusBarStyle_ = ui::StatusBarStyle::Default;
    bool closing_ = false;
    bool hasDragged_ = false;
    bool displayDelayed_ = false;
    std::shared_ptr<MediaElementDO> mediaElement_;
    std::shared_ptr<IllustrationDO> currentImages_;
    std::shared_ptr<OfflineMediaObject> offlineMediaObject_;
    std::shared_ptr<PodcastPlaybackObject> podcast_;
    std::shared_ptr<PlayerContainer> playerContainer_;
    std::shared_ptr<PlayerInterface> playerInterface_;
    // What the screen's end tells, held without keeping it.
    std::weak_ptr<PlayerContainer> weakContainer_;
    std::weak_ptr<PlayQueueManager> weakPlayQueue_;
    std::string castImage_;
    std::string lastLiveImageURL_;
    std::int64_t currentDuration_ = 0;
    std::shared_ptr<ui::ScrollView> scrubScrollView_;
    std::shared_ptr<ui::ImageView> scrubImageView_;
    std::shared_ptr<FullPlayerIndexPointsViewController> indexPointsVC_;
    std::shared_ptr<ui::View> programDetails_;
    std::optional<std::map<std::string, float>> cachedProperties_;
    bool imageLoadScheduled_ = false;
    bool firstImageShown_ = false;
    bool playPauseRegistered_ = false;

    // The clock, the scrub bar's redraws and its wait for a duration; all
    // hold the screen weakly and stop when it leaves the window.
    std::shared_ptr<base::Timer> ticker_;
    std::vector<std::shared_ptr<base::Timer>> layerRedraws_;
    std::shared_ptr<base::Timer> scrubBarRetry_;
    std::optional<base::Date> scrubBarWaitingSince_;
    std::vector<std::shared_ptr<base::Timer>> delayedWork_;

    // This player's own waveform width, redraw steps and length-shown flag.
    float waveformWidth_ = 0;
    std::int64_t lastLoadedTens_ = 0;
    std::int64_t lastProgressSteps_ = 0;
    bool lengthShown_ = false;
};

}  // namespace radio
