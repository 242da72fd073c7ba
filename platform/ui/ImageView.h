#pragma once

#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "ui/View.h"

#include <vector>

namespace ui {

// Shows an image (or, while highlighted, its highlighted image) by its
// content mode; plays a sequence of images when asked to animate.
class ImageView : public View {
    UI_VIEW_CLASS(ImageView)
public:
    ImageView();
    ~ImageView() override;

    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    const gfx::ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(gfx::ImagePtr image) { highlightedImage_ = std::move(image); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) { highlighted_ = h; }
    // What is shown now.
    gfx::ImagePtr displayedImage() const;

    const std::vector<gfx::ImagePtr>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<gfx::ImagePtr> images) { animationImages_ = std::move(images); }
    double animationDuration() const;  // unset: a thirtieth of a second per image
    void setAnimationDuration(double d) { animationDuration_ = d; }
    int animationRepeatCount() const { return repeatCount_; }
    void setAnimationRepeatCount(int n) { repeatCount_ = n; }  // 0: forever
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void draw(gfx::ImageContext& context, const gfx::Rect& rect) override;
    // Where the image goes in the bounds for the content mode.
    gfx::Rect imageRect() const;

private:
    gfx::ImagePtr image_;
    gfx::ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<gfx::ImagePtr> animationImages_;
    double animationDuration_ = 0;
    int repeatCount_ = 0;
    bool animating_ = false;
    base::TaskHandle stopTask_;
};

}  // namespace ui
