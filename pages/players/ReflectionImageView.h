#pragma once

#include "ui/ImageView.h"

namespace radio {

// The mirrored picture under a player's image: it shows its picture faintly
// at the edge that meets the image and fades it out within a part of its
// height, so that what stands below it reads on black. The edge is the one
// that appears on top: the bottom of its own bounds while it is flipped
// upside down, as the players flip it.
class ReflectionImageView : public ui::ImageView {
    UI_VIEW_CLASS(ReflectionImageView)
public:
    // How strongly the picture shows at the edge, and over which part of the
    // height it fades to nothing.
    static constexpr double kStrength = 0.4;
    static constexpr double kFadeLength = 0.3;

    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;
};

}  // namespace radio
