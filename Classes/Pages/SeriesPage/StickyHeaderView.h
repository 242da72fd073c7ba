#pragma once

#include "gfx/Image.h"
#include "ui/View.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

namespace radio {

class YoxLabelSemiBold;

// The picture of a series or podcast at the top of the series page, with a
// loader until the picture comes, a status-bar gradient, a black overlay
// and a centred white title. The page sets one value, the title's
// visibility, as it scrolls: the title shows and the picture darkens with it.
class StickyHeaderView : public ui::View {
    UI_VIEW_CLASS(StickyHeaderView)
public:
    static constexpr double kOverlayAlphaAtFullVisibility = 0.6;

    StickyHeaderView();
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::View>& overlay() const { return overlay_; }
    const std::shared_ptr<YoxLabelSemiBold>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& gradient() const { return gradient_; }

    // Setting it ends the loader, also to none.
    const gfx::ImagePtr& image() const { return image_; }
    void setImage(gfx::ImagePtr image);
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // 0 hidden to 1 fully shown; not clamped.
    double titleVisibility() const { return titleVisibility_; }
    void setTitleVisibility(double visibility);
    // The overlay at 0.6 times the visibility, the title at the visibility.
    void updateAccordingToTitleVisibilityWithTitleVisibility(double visibility);

private:
    void setup();
    void setupConstraints();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::View> overlay_;
    std::shared_ptr<YoxLabelSemiBold> titleLabel_;
    std::shared_ptr<ui::ImageView> gradient_;
    gfx::ImagePtr image_;
    std::string title_;
    double titleVisibility_ = 0;
};

}  // namespace radio
