#pragma once

#include "ui/View.h"

namespace ui {

// The system's volume view: a volume slider and the audio-route button.
// No other audio route exists on this machine, so the route button offers
// none; the view keeps its parts' sizes for layout.
class VolumeView : public View {
    UI_VIEW_CLASS(VolumeView)
public:
    static constexpr double kRouteButtonSide = 40;
    static constexpr double kSliderWidth = 200;

    bool showsVolumeSlider() const { return showsVolumeSlider_; }
    void setShowsVolumeSlider(bool shows) { showsVolumeSlider_ = shows; }
    bool showsRouteButton() const { return showsRouteButton_; }
    void setShowsRouteButton(bool shows) { showsRouteButton_ = shows; }
    // The route button alone, or the slider beside it.
    gfx::Size sizeThatFits(gfx::Size size) const override;

private:
    bool showsVolumeSlider_ = true;
    bool showsRouteButton_ = true;
};

}  // namespace ui
