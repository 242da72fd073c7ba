/*
 * Builds a card with text at the top and an image at the foot. initWithFrame does all the work
 * once: it adds the views, styles them and activates constraints that run from both ends of the
 * card towards the description in the middle. The card holds no data and has no fill method;
 * callers write the texts and the image through the accessors.
 */
#include "Classes/Pages/Discover/SeriesView.h"

#include "uikit/HexColor.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/LayoutConstraint.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(SeriesView, ui::View)

SeriesView::SeriesView()
    : imageView_(ui::View::make<ui::ImageView>()),
      titleLabel_(ui::View::make<YoxLabelBold>()),
      subtitleLabel_(ui::View::make<YoxLabelRegular>()),
      descriptionLabel_(ui::View::make<YoxLabelRegular>()) {}

// The base view is initialised first, since setup adds subviews and ties constraints to this
// view's anchors.
void SeriesView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr SeriesView::initWithCoder() {
    return base::Error::make("SeriesView", 1, "init(coder:) has not been implemented");
}

void SeriesView::setup() {
    setBackgroundColor(gfx::Color::whiteColor());
    for (const std::shared_ptr<ui::View>& v :
         {std::static_pointer_cast<ui::View>(imageView_), std::static_pointer_cast<ui::View>(titleLabel_),
          std::static_pointer_cast<ui::View>(subtitleLabel_), std::static_pointer_cast<ui::View>(descriptionLabel_)}) {
        // Frames come from the constraints alone, so the autoresizing ones are turned off. Adding
        // each view before activation gives the constraints a common parent.
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    descriptionLabel_->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    SimpleAttributed::changeFontSizeWithNewSize(*descriptionLabel_, 14);
    // An upper limit only: the description is also bounded by the subtitle below it, so a low card
    // can show fewer lines.
    descriptionLabel_->setNumberOfLines(4);
    // A card has room for a few lines of a long text; the page behind it
    // has the whole of it.
    descriptionLabel_->setTruncatesOnPurpose(true);
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    titleLabel_->setTruncatesOnPurpose(true);
    SimpleAttributed::changeFontSizeWithNewSize(*titleLabel_, 16);
    SimpleAttributed::changeFontSizeWithNewSize(*subtitleLabel_, 11);
    subtitleLabel_->setTextColor(HexColor::initWithHexString("#484A4C"));
    // Aspect fill can draw outside the 16:9 box, and without clipping a tall image would cover the
    // subtitle above it.
    imageView_->setClipsToBounds(true);
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Serves as the backdrop while there is no image; without the asset the background stays unset
    // by this code.
    if (auto stripes = gfx::Image::named("stripes_repeatable")) imageView_->setBackgroundColor(gfx::Color::pattern(stripes));

    // The image and subtitle are placed from the bottom, the title and description from the top.
    // In a card 320 by 400 the image is 180 high and starts at 220, so the subtitle ends at 206.
    // The title starts at 11 and wraps in 280 points. The description takes what is left between
    // them, and its inequality lets a short text leave a gap above the subtitle.
    ui::LayoutConstraint::activate({
        imageView_->heightAnchor().constraintEqualTo(imageView_->widthAnchor(), 0.5625, 0),
        imageView_->widthAnchor().constraintEqualTo(widthAnchor()),
        imageView_->leftAnchor().constraintEqualTo(leftAnchor()),
        imageView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
        titleLabel_->topAnchor().constraintEqualTo(topAnchor(), 11),
        titleLabel_->leftAnchor().constraintEqualTo(leftAnchor(), 20),
        // The width a title wraps in.
        titleLabel_->rightAnchor().constraintEqualTo(rightAnchor(), -20),
        descriptionLabel_->topAnchor().constraintEqualTo(titleLabel_->bottomAnchor(), 12),
        descriptionLabel_->leftAnchor().constraintEqualTo(titleLabel_->leftAnchor()),
        descriptionLabel_->rightAnchor().constraintEqualTo(rightAnchor(), -20),
        descriptionLabel_->bottomAnchor().constraintLessThanOrEqualTo(subtitleLabel_->topAnchor()),
        subtitleLabel_->bottomAnchor().constraintEqualTo(imageView_->topAnchor(), -14),
        subtitleLabel_->leftAnchor().constraintEqualTo(titleLabel_->leftAnchor()),
        subtitleLabel_->rightAnchor().constraintLessThanOrEqualTo(rightAnchor(), -20),
    });
}

}  // namespace radio
