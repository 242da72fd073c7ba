/*
 * Builds a one-line bar with a bold title on the left and an arrow on the right. The constructor
 * makes the title label already styled through a static factory, and initWithFrame then adds both
 * views and constrains them. The text is left to the caller, who sets it through titleLabel().
 */
#include "Classes/Pages/Discover/GoToSeriesView.h"

#include "uikit/HexColor.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/LayoutConstraint.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(GoToSeriesView, ui::View)

GoToSeriesView::GoToSeriesView()
    : accessoryView_(ui::View::make<ui::ImageView>()), titleLabel_(createTitleLabel()) {}

// The base view is initialised before setup adds subviews to it. Setup should run once, as a
// second run would add the constraints again.
void GoToSeriesView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr GoToSeriesView::initWithCoder() {
    return base::Error::make("GoToSeriesView", 1, "init(coder:) has not been implemented");
}

// It is static because the constructor calls it while the members are still being initialised, so
// it can't depend on any of them.
std::shared_ptr<YoxLabelBold> GoToSeriesView::createTitleLabel() {
    auto label = ui::View::make<YoxLabelBold>();
    label->setTextColor(HexColor::initWithHexString("#171A1B"));
    SimpleAttributed::changeFontSizeWithNewSize(*label, 16);
    label->setNumberOfLines(1);
    label->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    // A long series name ends before the arrow.
    label->setTruncatesOnPurpose(true);
    return label;
}

void GoToSeriesView::setup() {
    accessoryView_->setImage(gfx::Image::named("icon_black_arrow_right_"));
    accessoryView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    for (const std::shared_ptr<ui::View>& v :
         {std::static_pointer_cast<ui::View>(titleLabel_), std::static_pointer_cast<ui::View>(accessoryView_)}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    setBackgroundColor(gfx::Color::whiteColor());
    // The arrow is 8 wide and centred 24 from the right, so its left edge lies 28 from that side
    // and the title must end 38 from it. In a bar 320 wide that leaves the title 16 to 282. The
    // limit is an upper bound, so a short title keeps its natural width. The arrow is centred on
    // the title, which is itself centred on the bar.
    ui::LayoutConstraint::activate({
        titleLabel_->leftAnchor().constraintEqualTo(leftAnchor(), 16),
        titleLabel_->rightAnchor().constraintLessThanOrEqualTo(accessoryView_->leftAnchor(), -10),
        titleLabel_->centerYAnchor().constraintEqualTo(centerYAnchor()),
        accessoryView_->centerXAnchor().constraintEqualTo(rightAnchor(), -24),
        accessoryView_->centerYAnchor().constraintEqualTo(titleLabel_->centerYAnchor()),
        accessoryView_->widthAnchor().constraintEqualToConstant(8),
        accessoryView_->heightAnchor().constraintEqualToConstant(13),
    });
}

}  // namespace radio
