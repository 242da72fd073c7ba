#pragma once

#include "ui/ScrollView.h"

#include <cstdint>
#include <memory>

namespace ui {
class ImageView;
}

namespace radio {

// The scroll view under both scrub bars, its own scroll delegate: the play
// head stands fixed in the middle of the screen and the waveform image
// scrolls beneath it between two half-screen margins, so the horizontal
// content offset (0..scrubBarWidth) is the image position under the play
// head. The subclasses replace setup, updateScrubBar and the scroll
// callbacks; the base's own versions only log their names.
class BaseScrubBarView : public ui::ScrollView {
    UI_VIEW_CLASS(BaseScrubBarView)
public:
    static std::shared_ptr<BaseScrubBarView> viewWithImage(std::shared_ptr<ui::ImageView> image);

    virtual void setup();
    virtual void updateScrubBar();
    virtual void scrollViewDidScroll();
    virtual void scrollViewWillEndDragging(gfx::Point velocity, gfx::Point& targetContentOffset);
    virtual void scrollViewDidEndDecelerating();
    // Before a drag; nothing here.
    virtual void scrollViewWillBeginDragging() {}

    const std::shared_ptr<ui::ImageView>& image() const { return image_; }
    float scrubBarWidth() const { return scrubBarWidth_; }
    void setScrubBarWidth(float width) { scrubBarWidth_ = width; }
    float scrubLocation() const { return scrubLocation_; }
    void setScrubLocation(float location) { scrubLocation_ = location; }
    float scrubTarget() const { return scrubTarget_; }
    void setScrubTarget(float target) { scrubTarget_ = target; }
    // Set right after the bar itself sought: the next update only clears it.
    bool scrubBarIsUpdating() const { return scrubBarIsUpdating_; }
    void setScrubBarIsUpdating(bool updating) { scrubBarIsUpdating_ = updating; }
    // Seconds from the live edge chosen by the listener (0 or negative).
    std::int64_t tickerOffset() const { return tickerOffset_; }
    void setTickerOffset(std::int64_t offset) { tickerOffset_ = offset; }

protected:
    // Sends the scroll view's callbacks to the replaceable operations.
    void becomeOwnDelegate();
    // The offset under the play head, rubber-banding counted as the nearest end.
    float clampedLocation() const;
    // Margins of half the screen's width around the image.
    void layOutContent(const std::shared_ptr<ui::View>& image);

    std::shared_ptr<ui::ImageView> image_;
    float scrubBarWidth_ = 0;
    float scrubLocation_ = 0;
    float scrubTarget_ = 0;
    bool scrubBarIsUpdating_ = false;
    std::int64_t tickerOffset_ = 0;
};

}  // namespace radio
