#include "pages/players/ReflectionImageView.h"

#include "gfx/ImageContext.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(ReflectionImageView, ui::ImageView)

namespace {

// The fade as a mask one pixel wide, strongest at its first row or its last;
// it is stretched over the view's bounds.
gfx::ImagePtr fade(bool strongAtBottom) {
    static const gfx::ImagePtr masks[2] = {
        [] {
            gfx::ImageContext context({1, 100}, false, 1);
            const gfx::Color edge(0, 0, 0, ReflectionImageView::kStrength), none(0, 0, 0, 0);
            context.drawLinearGradient({edge, none, none}, {0, ReflectionImageView::kFadeLength, 1}, {0, 0}, {0, 100});
            return context.takeImage();
        }(),
        [] {
            gfx::ImageContext context({1, 100}, false, 1);
            const gfx::Color edge(0, 0, 0, ReflectionImageView::kStrength), none(0, 0, 0, 0);
            context.drawLinearGradient({none, none, edge}, {0, 1 - ReflectionImageView::kFadeLength, 1}, {0, 0},
                                       {0, 100});
            return context.takeImage();
        }(),
    };
    return masks[strongAtBottom ? 1 : 0];
}

}  // namespace

void ReflectionImageView::draw(gfx::ImageContext& context, const gfx::Rect& rect) {
    if (!displayedImage()) return;
    // Flipped upside down, the bottom of the bounds is what shows on top.
    const bool flipped = transform().d < 0;
    context.saveState();
    context.clipToMask(bounds(), fade(flipped));
    ui::ImageView::draw(context, rect);
    context.restoreState();
}

}  // namespace radio
