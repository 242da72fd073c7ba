#pragma once

#include "ui/ViewController.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

namespace radio {

class YoxLabelRegular;
class YoxLabelSemiBold;
class MediaElementDO;
class OfflineMediaObject;
class PodcastPlaybackObject;

// The full-screen player of an on-demand programme, a podcast episode or a
// downloaded item, with its scrub bar.
class FullscreenPlayerOnDemandViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(FullscreenPlayerOnDemandViewController)
public:
    // With a delayed display the content shows after a delay.
    static std::shared_ptr<FullscreenPlayerOnDemandViewController> initWithMediaElement(
        std::shared_ptr<MediaElementDO> element, bool delayedDisplay);
    static std::shared_ptr<FullscreenPlayerOnDemandViewController> initWithOfflineMediaObject(
        std::shared_ptr<OfflineMediaObject> item, bool delayedDisplay);
    static std::shared_ptr<FullscreenPlayerOnDemandViewController> initWithPodcast(
        std::shared_ptr<PodcastPlaybackObject> episode, bool delayedDisplay);

    // For a downloaded item or a podcast episode, that item beside its element.
    const std::shared_ptr<OfflineMediaObject>& offlineMediaObject() const { return offlineMediaObject_; }
    const std::shared_ptr<PodcastPlaybackObject>& podcast() const { return podcast_; }

    // ---- What the scrub bar and the presentation reach
    // The listener drags the scrub bar to the fraction of the item: the
    // elapsed time and the index point there show.
    void setProgressText(float ratio);
    // The title, index-point text and programme image; the presentation
    // fades and sizes them.
    std::shared_ptr<YoxLabelSemiBold> titleLabel() const { return titleLabel_.lock(); }
    void setTitleLabel(const std::shared_ptr<YoxLabelSemiBold>& label) { titleLabel_ = label; }
    std::shared_ptr<YoxLabelRegular> subtitle() const { return subtitle_.lock(); }
    void setSubtitle(const std::shared_ptr<YoxLabelRegular>& label) { subtitle_ = label; }
    std::shared_ptr<ui::ImageView> imageView() const { return imageView_.lock(); }
    void setImageView(const std::shared_ptr<ui::ImageView>& view) { imageView_ = view; }
    std::shared_ptr<ui::Label> timeAtPlayhead() const { return timeAtPlayhead_.lock(); }
    void setTimeAtPlayhead(const std::shared_ptr<ui::Label>& label) { timeAtPlayhead_ = label; }
    // Set by a drag of the scrub bar.
    bool hasDragged() const { return hasDragged_; }
    void setHasDragged(bool dragged) { hasDragged_ = dragged; }

    // Drops the scrub bar and its waveform image from the screen.
    void clearScrubBar();
    // Lays the player out again and shows what a delayed display held back.
    void updateDisplayElements();
    // The media element the player shows; setting one switches the open player to it.
    const std::shared_ptr<MediaElementDO>& mediaElement() const { return mediaElement_; }
    void setMediaElement(std::shared_ptr<MediaElementDO> element) { mediaElement_ = std::move(element); }

    const std::shared_ptr<ui::ScrollView>& scrubScrollView() const { return scrubScrollView_; }
    void setScrubScrollView(std::shared_ptr<ui::ScrollView> view) { scrubScrollView_ = std::move(view); }
    const std::shared_ptr<ui::ImageView>& scrubImageView() const { return scrubImageView_; }
    void setScrubImageView(std::shared_ptr<ui::ImageView> view) { scrubImageView_ = std::move(view); }
    // The content is shown after a delay, until the next layout.
    bool displayDelayed() const { return displayDelayed_; }
    void setDisplayDelayed(bool delayed) { displayDelayed_ = delayed; }

private:
    std::weak_ptr<YoxLabelSemiBold> titleLabel_;
    std::weak_ptr<YoxLabelRegular> subtitle_;
    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::Label> timeAtPlayhead_;
    bool hasDragged_ = false;
    std::shared_ptr<MediaElementDO> mediaElement_;
    std::shared_ptr<OfflineMediaObject> offlineMediaObject_;
    std::shared_ptr<PodcastPlaybackObject> podcast_;
    std::shared_ptr<ui::ScrollView> scrubScrollView_;
    std::shared_ptr<ui::ImageView> scrubImageView_;
    bool displayDelayed_ = false;
};

}  // namespace radio
