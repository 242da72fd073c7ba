#pragma once

#include "ui/View.h"

#include <memory>

namespace ui {
class ImageView;
}

namespace radio {

class YoxLabelBold;

// The bar on top of a Discover episode tile: the title of the episode's
// series or podcast and an arrow that says a tap opens it.
class GoToSeriesView : public ui::View {
    UI_VIEW_CLASS(GoToSeriesView)
public:
    static constexpr double kHeight = 40;

    GoToSeriesView();
    void initWithFrame(const gfx::Rect& frame) override;
    // Built in code only: an interface file cannot make one.
    base::ErrorPtr initWithCoder() override;

    static std::shared_ptr<YoxLabelBold> createTitleLabel();

    const std::shared_ptr<ui::ImageView>& accessoryView() const { return accessoryView_; }
    const std::shared_ptr<YoxLabelBold>& titleLabel() const { return titleLabel_; }

private:
    void setup();

    std::shared_ptr<ui::ImageView> accessoryView_;
    std::shared_ptr<YoxLabelBold> titleLabel_;
};

}  // namespace radio
