/*
 * Chooses the image a view shows, works out where it goes in the bounds and draws it there. The
 * size methods, the placement and the drawing all ask displayedImage, so they agree on one image
 * at any moment. Animation is a flag plus a delayed task on the main run loop that clears the flag
 * when the repeats are over.
 */
#include "ui/ImageView.h"

#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "ui/InterfaceValues.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(ImageView, View,
    cls.property<ImageView>("image", [](ImageView& iv, const base::Value& v) -> base::ErrorPtr {
        // A value that converts to no image is reported as an error naming the property, and the
        // view keeps what it had. A null return means success.
        auto img = InterfaceValues::image(v);
        if (!img) return InterfaceValues::badValue("image", v);
        iv.setImage(*img);
        return nullptr;
    });
    cls.property<ImageView>("highlightedImage", [](ImageView& iv, const base::Value& v) -> base::ErrorPtr {
        auto img = InterfaceValues::image(v);
        if (!img) return InterfaceValues::badValue("highlightedImage", v);
        iv.setHighlightedImage(*img);
        return nullptr;
    });
)

ImageView::ImageView() { setUserInteractionEnabled(false); }

// The pending task holds a raw pointer to this view, so it must not outlive it.
ImageView::~ImageView() { stopTask_.cancel(); }

// The intrinsic size comes from the image, so a new one calls for layout as well as drawing.
void ImageView::setImage(gfx::ImagePtr image) {
    BASE_ASSERT_MAIN_THREAD();
    image_ = std::move(image);
    setNeedsDisplay();
    invalidateIntrinsicContentSize();
}

// A running animation comes before the highlight, and the highlight before the plain image. A
// highlighted view without a highlighted image falls back to the plain one.
gfx::ImagePtr ImageView::displayedImage() const {
    if (animating_ && !animationImages_.empty()) return animationImages_.front();
    if (highlighted_ && highlightedImage_) return highlightedImage_;
    return image_;
}

// Without a set duration, 15 images give 15 / 30 = 0.5 seconds for one pass.
double ImageView::animationDuration() const {
    return animationDuration_ > 0 ? animationDuration_ : double(animationImages_.size()) / 30.0;
}

void ImageView::startAnimating() {
    if (animationImages_.empty()) return;
    animating_ = true;
    // A task left from an earlier start would otherwise end this run too soon.
    stopTask_.cancel();
    if (repeatCount_ > 0) {
        ImageView* self = this;
        // Three repeats of a 0.5 second pass clear the flag after 1.5 seconds. With a count of 0
        // no task is made, and the flag stays set until stopAnimating.
        stopTask_ = base::RunLoop::main().after(animationDuration() * repeatCount_, [self] { self->animating_ = false; });
    }
}

void ImageView::stopAnimating() {
    animating_ = false;
    stopTask_.cancel();
}

gfx::Size ImageView::intrinsicContentSize() const {
    auto img = displayedImage();
    if (!img) return {kNoIntrinsicMetric, kNoIntrinsicMetric};
    return img->size();
}

// The offered size is ignored. Without an image the view keeps its current size.
gfx::Size ImageView::sizeThatFits(gfx::Size) const {
    auto img = displayedImage();
    return img ? img->size() : bounds().size;
}

gfx::Rect ImageView::imageRect() const {
    auto img = displayedImage();
    const gfx::Rect b = bounds();
    if (!img) return b;
    const gfx::Size s = img->size();
    // Keeps the divisions below away from a zero size.
    if (s.width <= 0 || s.height <= 0) return b;
    switch (contentMode()) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // A 200 x 100 image in 100 x 100 bounds has the factors 0.5 and 1. Fit takes 0.5 and gives
        // 100 x 50, centred; fill takes 1 and gives 200 x 100, which reaches 50 points past the
        // left and right edges.
        const double fx = b.width() / s.width, fy = b.height() / s.height;
        const double f = contentMode() == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
        const double w = s.width * f, h = s.height * f;
        return gfx::Rect(b.midX() - w / 2, b.midY() - h / 2, w, h);
    }
    default: break;
    }
    // Unscaled modes start centred, and each case moves only the axes it names. An image 40 wide
    // in bounds 100 wide starts at x = 30, and Right moves it to 60.
    double x = b.midX() - s.width / 2, y = b.midY() - s.height / 2;
    switch (contentMode()) {
    case ContentMode::Top: y = b.minY(); break;
    case ContentMode::Bottom: y = b.maxY() - s.height; break;
    case ContentMode::Left: x = b.minX(); break;
    case ContentMode::Right: x = b.maxX() - s.width; break;
    case ContentMode::TopLeft: x = b.minX(); y = b.minY(); break;
    case ContentMode::TopRight: x = b.maxX() - s.width; y = b.minY(); break;
    case ContentMode::BottomLeft: x = b.minX(); y = b.maxY() - s.height; break;
    case ContentMode::BottomRight: x = b.maxX() - s.width; y = b.maxY() - s.height; break;
    default: break;
    }
    return gfx::Rect(x, y, s.width, s.height);
}

void ImageView::draw(gfx::ImageContext& ctx, const gfx::Rect&) {
    auto img = displayedImage();
    if (!img) return;
    if (img->renderingMode() == gfx::Image::RenderingMode::AlwaysTemplate) {
        // A template image draws its shape in the tint colour.
        ctx.saveState();
        // The clip and the fill colour would affect later drawing, hence the saved state around
        // them.
        ctx.clipToMask(imageRect(), img);
        ctx.setFillColor(tintColor());
        ctx.fillRect(imageRect());
        ctx.restoreState();
        return;
    }
    ctx.drawImage(img, imageRect());
}

}  // namespace ui
