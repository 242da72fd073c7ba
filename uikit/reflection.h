#pragma once

#include "gfx/Image.h"
#include "ui/ImageView.h"

namespace radio {

// The mirror image of what an image view shows.
struct reflection {
    // A bitmap of the view's width (whole points) by the height holding the
    // view's image upside down, its bottom edge first; none for height 0.
    static gfx::ImagePtr reflectedImageWithHeight(const ui::ImageView& imageView, long height);
};

}  // namespace radio
