/*
 * Builds the header's four layers in setup, which initWithFrame runs, and later changes their
 * content and alpha through the setters. The picture, gradient and overlay take their frames from
 * the bounds and follow by autoresizing, while the title is placed by constraints. The loader put
 * up in setup is taken down by setImage, and one visibility value drives the alpha of both title
 * and overlay.
 */
#include "Classes/Pages/SeriesPage/StickyHeaderView.h"

#include "ui/ImageView.h"
#include "ui/LayoutConstraint.h"
#include "uikit/HexColor.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(StickyHeaderView, ui::View)

StickyHeaderView::StickyHeaderView()
    : imageView_(ui::View::make<ui::ImageView>()),
      overlay_(ui::View::make()),
      titleLabel_(ui::View::make<YoxLabelSemiBold>()),
      gradient_(ui::View::make<ui::ImageView>()) {
    gradient_->setImage(gfx::Image::named("gradient_statusbar"));
}

// The base call comes first because setup reads bounds() to size the layers.
void StickyHeaderView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr StickyHeaderView::initWithCoder() {
    return base::Error::make("StickyHeaderView", 1, "init(coder:) has not been implemented");
}

void StickyHeaderView::setup() {
    setBackgroundColor(HexColor::initWithHexString("#F6F6F6"));

    auto& title = *titleLabel_;
    title.setTextAlignment(gfx::TextAlignment::Center);
    // Hidden to agree with titleVisibility_, which starts at 0; the overlay's alpha below starts
    // at 0 for the same reason.
    title.setAlpha(0);
    SimpleAttributed::changeFontSizeWithNewSize(title, 16);
    title.setTextColor(gfx::Color::whiteColor());
    title.setNumberOfLines(2);
    title.setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    addSubview(titleLabel_);

    imageView_->setFrame(bounds());
    imageView_->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    addSubview(imageView_);

    gradient_->setFrame(bounds());
    gradient_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    gradient_->setContentMode(ui::ContentMode::ScaleToFill);
    addSubview(gradient_);

    overlay_->setFrame(bounds());
    overlay_->setBackgroundColor(gfx::Color::black());
    overlay_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    overlay_->setAlpha(0);
    addSubview(overlay_);

    // Back to front: picture, gradient, overlay, title.
    bringSubviewToFront(overlay_.get());
    // The title was added first and so lies beneath the rest until now. This must follow the
    // overlay's call, or the overlay would darken the text too.
    bringSubviewToFront(titleLabel_.get());
    // Aspect fill can draw the picture beyond its frame, so the header cuts off the overflow.
    setClipsToBounds(true);
    LoaderEnabled::addLoader(*this);
    setupConstraints();
}

void StickyHeaderView::setupConstraints() {
    // Left on, the label's frame would be turned into constraints that conflict with the ones
    // below. The label must already be a subview when they are activated. A header 320 wide gives
    // a title 240 wide, 40 in from each side.
    titleLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::LayoutConstraint::activate({
        titleLabel_->centerXAnchor().constraintEqualTo(centerXAnchor()),
        // Level with the page's back and cast buttons, 50 points from the
        // top: inside the 86-point bar the header shrinks to, where the
        // title shows.
        titleLabel_->centerYAnchor().constraintEqualTo(topAnchor(), 50),
        titleLabel_->widthAnchor().constraintEqualTo(widthAnchor(), 1, -80),
    });
}

void StickyHeaderView::setImage(gfx::ImagePtr image) {
    image_ = std::move(image);
    LoaderEnabled::dismissLoader(*this);
    imageView_->setImage(image_);
}

void StickyHeaderView::setTitle(std::string title) {
    title_ = std::move(title);
    titleLabel_->setText(title_);
    titleLabel_->setNeedsLayout();
    titleLabel_->layoutIfNeeded();
}

void StickyHeaderView::setTitleVisibility(double visibility) {
    titleVisibility_ = visibility;
    updateAccordingToTitleVisibilityWithTitleVisibility(visibility);
}

// Applies the value without storing it, so a direct call leaves titleVisibility() unchanged. At
// 0.5 the overlay gets 0.3 and the title 0.5.
void StickyHeaderView::updateAccordingToTitleVisibilityWithTitleVisibility(double visibility) {
    // At full visibility the black overlay takes the brightest picture down
    // to #666666, where the white title reads at 5.7:1 (at half, a light
    // picture left it below 4.5:1).
    overlay_->setAlpha(visibility * kOverlayAlphaAtFullVisibility);
    titleLabel_->setAlpha(visibility);
}

}  // namespace radio
