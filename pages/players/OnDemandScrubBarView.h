#pragma once

#include "pages/players/BaseScrubBarView.h"

#include <memory>

namespace radio {

class PlayerContainer;
class PlayerInterface;
class RadioPlayerController;

// The on-demand player's scrub bar: the whole item's waveform under the
// fixed play head, its start at offset 0 and its end at scrubBarWidth.
// Positions are fractions of the item's duration. Dragging seeks; left
// alone, the strip follows playback.
class OnDemandScrubBarView : public BaseScrubBarView {
    UI_VIEW_CLASS(OnDemandScrubBarView)
public:
    // A new bar on the image, set up, shown and at the playing position.
    static std::shared_ptr<OnDemandScrubBarView> viewWithImage(std::shared_ptr<ui::ImageView> image);

    void setup() override;
    void updateScrubBar() override;
    void scrollViewDidScroll() override;
    void scrollViewWillEndDragging(gfx::Point velocity, gfx::Point& targetContentOffset) override;
    void scrollViewDidEndDecelerating() override;
    // Hands the drag position to the shown on-demand player.
    void setProgressOnVC(float progress);

    // The strip's position as a fraction of the item, 0..1.
    float scrubUpdateValue() const { return scrubUpdateValue_; }
    // From the end of a drag until the bar has sought.
    bool hasDragged() const { return hasDragged_; }

private:
    // Takes the position under the play head and seeks there; false when
    // the bar has no width to measure by.
    bool seekToDraggedPosition();

    std::shared_ptr<PlayerContainer> playerContainer_;
    std::shared_ptr<PlayerInterface> playerInterface_;
    std::shared_ptr<RadioPlayerController> playerController_;
    float scrubUpdateValue_ = 0;
    bool hasDragged_ = false;
};

}  // namespace radio
