#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class ImageView;
}

namespace radio {

class YoxLabelBold;
class YoxLabelRegular;

// The card of a Discover series or podcast tile: the title, the
// description and a small subtitle line above a 16:9 image that fills the
// card's foot.
class SeriesView : public ui::View {
    UI_VIEW_CLASS(SeriesView)
public:
    static constexpr double kTitleLineHeight = 23;

    SeriesView();
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<YoxLabelBold>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<YoxLabelRegular>& subtitleLabel() const { return subtitleLabel_; }
    const std::shared_ptr<YoxLabelRegular>& descriptionLabel() const { return descriptionLabel_; }

private:
    void setup();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<YoxLabelBold> titleLabel_;
    std::shared_ptr<YoxLabelRegular> subtitleLabel_;
    std::shared_ptr<YoxLabelRegular> descriptionLabel_;
};

}  // namespace radio
