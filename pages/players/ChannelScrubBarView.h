#pragma once

#include "pages/players/BaseScrubBarView.h"

#include <cstdint>
#include <memory>

namespace radio {

class PlayerContainer;
class PlayerInterface;
class RadioPlayerController;

// The live player's scrub bar: the live buffer's waveform under the fixed
// play head. The image's right end is the live edge and its left end lies
// channelStartIndex seconds behind it. Dragging seeks in the live buffer;
// left alone, the strip follows the listening position (the receiver's
// while casting). The most recent bar is the one the now-playing
// aggregation redraws when it renews the waveform.
class ChannelScrubBarView : public BaseScrubBarView {
    UI_VIEW_CLASS(ChannelScrubBarView)
public:
    // With a bar: it becomes the registered one (replacing any earlier
    // bar) and the answer is none. With none: the registered bar, or none
    // when no bar was ever made.
    static std::shared_ptr<ChannelScrubBarView> exposeInstance(std::shared_ptr<ChannelScrubBarView> bar);

    // A new bar on the image, set up (hidden, at the container's offset)
    // and registered.
    static std::shared_ptr<ChannelScrubBarView> viewWithImage(std::shared_ptr<ui::ImageView> imageView);

    void setup() override;
    // Moves the strip to the listening position, unless the listener is
    // dragging, the full-screen player is not open, a seek was just sent
    // to a cast receiver, or the bar itself just sought.
    void updateScrubBar() override;
    void scrollViewWillBeginDragging() override;
    void scrollViewDidScroll() override;
    void scrollViewWillEndDragging(gfx::Point velocity, gfx::Point& targetContentOffset) override;
    void scrollViewDidEndDecelerating() override;
    // Moves the chosen position 15 s toward or away from the live edge.
    void skipForward();
    void skipBack();

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    double secondsPerPixel() const { return secondsPerPixel_; }
    // Points from the image's right end to the listening position
    // (-scrubBarWidth..0); the live player colours its waveform by it.
    std::int64_t scrubBarDrawTarget() const { return scrubBarDrawTarget_; }
    float playheadTarget() const { return playheadTarget_; }
    float skipButtonDelta() const { return skipButtonDelta_; }
    // Seconds behind the live edge that the strip shows during a drag.
    float scrubUpdateValue() const { return scrubUpdateValue_; }
    bool externalUpdate() const { return externalUpdate_; }
    bool hasDraggedToLive() const { return hasDraggedToLive_; }

private:
    // The position under the play head (step values of a released drag);
    // false when the bar has no width or span to measure by.
    bool takeDraggedPosition();
    void seekToDraggedPosition();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<PlayerContainer> playerContainer_;
    std::shared_ptr<PlayerInterface> playerInterface_;
    std::shared_ptr<RadioPlayerController> playerController_;
    double secondsPerPixel_ = 0;
    std::int64_t scrubBarDrawTarget_ = 0;
    float playheadTarget_ = 0;
    float skipButtonDelta_ = 0;
    float scrubUpdateValue_ = 0;
    bool externalUpdate_ = false;
    bool hasDraggedToLive_ = false;
};

}  // namespace radio
