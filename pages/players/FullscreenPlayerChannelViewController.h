#pragma once

#include "ui/ViewController.h"

#include "base/NotificationCenter.h"

#include <memory>

namespace ui {
class ImageView;
class ScrollView;
}  // namespace ui

namespace radio {

class ChannelDO;
class PlayQueueDO;

// The full-screen live player of a channel, with its live-buffer scrub bar.
class FullscreenPlayerChannelViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(FullscreenPlayerChannelViewController)
public:
    static std::shared_ptr<FullscreenPlayerChannelViewController> initWithChannel(std::shared_ptr<ChannelDO> channel);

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
    std::shared_ptr<ChannelDO> channel_;
    std::shared_ptr<PlayQueueDO> playQueue_;
    std::shared_ptr<ui::ScrollView> scrubScrollView_;
    std::shared_ptr<ui::ImageView> scrubImageView_;
    bool forceWaveformRedraw_ = false;
};

}  // namespace radio
