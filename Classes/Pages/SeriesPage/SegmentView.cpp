/*
 * Builds a segment from the outside in: the label is styled, filled and measured, and the measured
 * width then sets the segment's own frame. Selection later changes only the label's opacity, so it
 * never alters the layout.
 */
#include "Classes/Pages/SeriesPage/SegmentView.h"

#include "ui/LayoutConstraint.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SegmentView, ui::View)

namespace {

constexpr double kFontSize = 12;
// Black at this opacity reads #737373 on the picker's white, 4.7:1: at
// half it would read #808080, below the 4.5:1 small text needs.
constexpr double kUnselectedAlpha = 0.55;

}  // namespace

SegmentView::SegmentView() : titleLabel_(ui::View::make<YoxLabelSemiBold>()) {}

base::ErrorPtr SegmentView::initWithCoder() {
    return base::Error::make("SegmentView", 1, "init(coder:) has not been implemented");
}

std::shared_ptr<SegmentView> SegmentView::initWithTitle(const std::string& title) {
    auto segment = ui::View::make<SegmentView>(gfx::Rect{});
    auto& label = *segment->titleLabel_;
    label.setAlpha(kUnselectedAlpha);
    SimpleAttributed::changeFontSizeWithNewSize(label, kFontSize);
    label.setTranslatesAutoresizingMaskIntoConstraints(false);
    segment->addSubview(segment->titleLabel_);
    // Centring places the label but gives the segment no size, hence the frame set by hand below.
    ui::LayoutConstraint::activate({
        label.centerXAnchor().constraintEqualTo(segment->centerXAnchor()),
        label.centerYAnchor().constraintEqualTo(segment->centerYAnchor()),
    });
    label.setText(title);
    segment->setAccessibilityLabel(title);
    // Needs the font and text set above, as the width read next is this measure: a title 60 points
    // wide makes a segment of 60 + 2 * 20 = 100.
    label.sizeToFit();
    gfx::Rect frame = segment->frame();
    frame.size.width = label.frame().width() + 2 * segment->horizontalPadding_;
    segment->setFrame(frame);
    return segment;
}

void SegmentView::setSelectedWithSelected(bool selected) { titleLabel_->setAlpha(selected ? 1.0 : kUnselectedAlpha); }

}  // namespace radio
