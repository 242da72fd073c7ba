#pragma once

#include "ui/ViewController.h"

#include "base/NotificationCenter.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

namespace radio {

class ChannelDO;
class PlayQueueDO;
class YoxLabelRegular;
class YoxLabelSemiBold;

// The full-screen live player of a channel, with its live-buffer scrub bar.
class FullscreenPlayerChannelViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(FullscreenPlayerChannelViewController)
public:
    static std::shared_ptr<FullscreenPlayerChannelViewController> initWithChannel(std::shared_ptr<ChannelDO> channel);

    // ---- What the scrub bar and the presentation reach
    // The listener began to drag the scrub bar: the images dim.
    void scrubbingStarted();
    // A drag ended with a seek: the images come back a second later.
    void scrubbingEnded();
    // The clock text of the position t seconds behind the live edge (the
    // cast receiver's clock while casting); a paused player keeps a text
    // within 1.5 s of the one shown.
    void setProgressText(float secondsBehindLive, bool isScrubbing);
    // The title, live-element text and channel image; the presentation
    // fades and sizes them.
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

    // Drops the scrub bar and its waveform image from the screen.
    void clearScrubBar();
    // Lays the player out again; the waveform is drawn anew.
    void updateDisplayElements();
    // A "PLAY_QUEUE_TOKEN" notification, handed on by the mini-player bar
    // while this player is presented: the player shows that item.
    void playQueueUpdated(const base::Notification& notification);
    // The now-playing item last handed on; none before, and an error
    // payload keeps the one before.
    const std::shared_ptr<PlayQueueDO>& playQueue() const { return playQueue_; }
    // The channel the player shows; setting one switches the open player to it.
    const std::shared_ptr<ChannelDO>& channel() const { return channel_; }
    void setChannel(std::shared_ptr<ChannelDO> channel) { channel_ = std::move(channel); }

    const std::shared_ptr<ui::ScrollView>& scrubScrollView() const { return scrubScrollView_; }
    void setScrubScrollView(std::shared_ptr<ui::ScrollView> view) { scrubScrollView_ = std::move(view); }
    const std::shared_ptr<ui::ImageView>& scrubImageView() const { return scrubImageView_; }
    void setScrubImageView(std::shared_ptr<ui::ImageView> view) { scrubImageView_ = std::move(view); }
    // The next redraw builds the waveform again.
    bool forceWaveformRedraw() const { return forceWaveformRedraw_; }
    void setForceWaveformRedraw(bool force) { forceWaveformRedraw_ = force; }

private:
    std::weak_ptr<YoxLabelSemiBold> titleLabel_;
    std::weak_ptr<YoxLabelRegular> subtitle_;
    std::weak_ptr<ui::ImageView> imageView_;
    std::weak_ptr<ui::ImageView> reflectedImageView_;
    std::weak_ptr<ui::Label> timeAtPlayhead_;
    std::shared_ptr<ChannelDO> channel_;
    std::shared_ptr<PlayQueueDO> playQueue_;
    std::shared_ptr<ui::ScrollView> scrubScrollView_;
    std::shared_ptr<ui::ImageView> scrubImageView_;
    bool forceWaveformRedraw_ = false;
};

}  // namespace radio
