/*
 * Shows a series or a podcast as one card that is a single tap target. initWithFrame() places the
 * card over the whole tile and adds the tap. Both configure() overloads reduce their record to
 * three texts for fill(), then fetch an image if the record has one. A tap shows a ripple and
 * calls the open callback. prepareForReuse() clears the texts, the image, the download and the
 * callback, so the tile must be configured and given a callback again.
 */
#include "Classes/Pages/Discover/DiscoverSeriesCollectionViewCell.h"

#include "Classes/Pages/Discover/SeriesView.h"
#include "core/DiscoverPodcast.h"
#include "core/DiscoverSeries.h"
#include "services/ImageService.h"
#include "uikit/CornerRadius.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxRipple.h"

#include "gfx/Image.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/LayoutConstraint.h"
#include "ui/ScrollView.h"

#include <algorithm>

namespace radio {

UI_DEFINE_VIEW_CLASS(DiscoverSeriesCollectionViewCell, ui::CollectionViewCell)

namespace {

constexpr double kImageFadeSeconds = 0.3;

}  // namespace

// The card is made here, but it is placed and wired in initWithFrame(), since setup() needs a
// shared pointer that already owns the tile.
DiscoverSeriesCollectionViewCell::DiscoverSeriesCollectionViewCell() : seriesView_(ui::View::make<SeriesView>()) {}

DiscoverSeriesCollectionViewCell::~DiscoverSeriesCollectionViewCell() {
    // The download holds the tile weakly and would otherwise run on after the tile is gone.
    if (imageDisposable_) imageDisposable_->dispose();
}

void DiscoverSeriesCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    setup();
}

base::ErrorPtr DiscoverSeriesCollectionViewCell::initWithCoder() {
    return base::Error::make("DiscoverSeriesCollectionViewCell", 1, "init(coder:) has not been implemented");
}

void DiscoverSeriesCollectionViewCell::setup() {
    seriesView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(seriesView_);
    CornerRadius::setCornerRadiusWithCornerRadius(*seriesView_, 4);
    // Equal height and width plus the top and left edges pin the card to the full content view.
    ui::LayoutConstraint::activate({
        seriesView_->heightAnchor().constraintEqualTo(contentView()->heightAnchor()),
        seriesView_->widthAnchor().constraintEqualTo(contentView()->widthAnchor()),
        seriesView_->topAnchor().constraintEqualTo(contentView()->topAnchor()),
        seriesView_->leftAnchor().constraintEqualTo(contentView()->leftAnchor()),
    });
    // The whole card is one element that opens its page.
    seriesView_->setIsAccessibilityElement(true);
    seriesView_->setAccessibilityTraits(ui::AccessibilityTraits::Button);

    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    // The tap does not take touches away from the views below it.
    tap_->setCancelsTouchesInView(false);
    std::weak_ptr<DiscoverSeriesCollectionViewCell> weak =
        std::static_pointer_cast<DiscoverSeriesCollectionViewCell>(sharedFromThis());
    // The tile keeps the recogniser and the recogniser keeps this handler, so a strong pointer to
    // the tile would be a cycle. Only the Recognized state counts, which gives one action for a
    // tap.
    tap_->addTarget(this, [weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureState::Recognized) return;
        if (auto self = weak.lock()) self->goToSeriesWithRecognizer(recognizer);
    });
    tap_->should_recognize_simultaneously = [](ui::GestureRecognizer& tap, ui::GestureRecognizer& other) {
        return gestureRecognizerShouldRecognizeSimultaneously(tap, other);
    };
    seriesView_->addGestureRecognizer(tap_);
}

bool DiscoverSeriesCollectionViewCell::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&,
                                                                                     ui::GestureRecognizer& other) {
    const ui::View* view = other.view();
    return !view || view->isKindOf(ui::ScrollView::viewClass());
}

// Writes all three labels each time, with missing texts as empty ones, so nothing from an earlier
// item remains. The order matters: the texts and line height come first, then the layout, then the
// measuring that sets the description's line limit.
void DiscoverSeriesCollectionViewCell::fill(const std::optional<std::string>& title,
                                            const std::optional<std::string>& description,
                                            const std::optional<std::string>& subtitle) {
    auto& card = *seriesView_;
    card.titleLabel()->setText(title.value_or(""));
    SimpleAttributed::setLineHeight(*card.titleLabel(), float(SeriesView::kTitleLineHeight));
    card.descriptionLabel()->setText(description.value_or(""));
    SimpleAttributed::setLineSpacing(*card.descriptionLabel(), 1.3f);
    card.subtitleLabel()->setText(subtitle.value_or(""));
    // The layout is forced now because the width used for measuring is read from the card's bounds
    // just below.
    card.setNeedsLayout();
    card.layoutIfNeeded();
    // A title on two lines leaves one line less for the description. It is
    // measured in the width it wraps in, between the card's margins.
    const double titleWidth = std::max(card.bounds().width() - 40, 1.0);
    // A card 300 wide measures its title in 300 - 40 = 260 points. A card that has no width yet
    // would give -40, which the lower limit turns into 1. The height of 0 passed here is not the
    // result; the label's answer is.
    const double titleHeight = card.titleLabel()->sizeThatFits({titleWidth, 0}).height;
    card.descriptionLabel()->setNumberOfLines(titleHeight > SeriesView::kTitleLineHeight ? 3 : 4);
    // The title is what is spoken for the card and the description is its hint; without a
    // description there is no hint.
    card.setAccessibilityLabel(title.value_or(""));
    card.setAccessibilityHint(description);
}

void DiscoverSeriesCollectionViewCell::configure(const DiscoverSeries& series) {
    const auto& titles = series.titles();
    fill(titles ? titles->title() : std::nullopt, titles ? titles->subtitle() : std::nullopt,
         series.numberOfEpisodesString());
    // Either the image record or its widest version can be missing; then no download starts.
    const auto image = series.image() ? series.image()->widestImage() : std::nullopt;
    if (image) fetchImage(image->uri());
}

void DiscoverSeriesCollectionViewCell::configure(const DiscoverPodcast& podcast) {
    const auto& titles = podcast.titles();
    // A podcast has no episode count here, so its subtitle is an empty string.
    fill(titles ? titles->title() : std::nullopt, titles ? titles->subtitle() : std::nullopt, std::string());
    if (podcast.imageUrlString()) fetchImage(*podcast.imageUrlString());
}

void DiscoverSeriesCollectionViewCell::fetchImage(const std::string& urlString) {
    // Ends a download still running for an earlier address, so that its image cannot replace the
    // newer one.
    if (imageDisposable_) imageDisposable_->dispose();
    auto imageView = seriesView_->imageView();
    // The loader stays until one of the two handlers below, or prepareForReuse(), takes it away.
    LoaderEnabled::addLoader(*imageView);
    std::weak_ptr<DiscoverSeriesCollectionViewCell> weak =
        std::static_pointer_cast<DiscoverSeriesCollectionViewCell>(sharedFromThis());
    imageDisposable_ = ImageService::shared()->downloadImage(urlString).subscribe(
        [weak](const gfx::ImagePtr& image) {
            auto self = weak.lock();
            if (!self) return;
            auto view = self->seriesView_->imageView();
            LoaderEnabled::removeLoader(*view);
            // Fades the whole card over 0.3 seconds and leaves it open to taps meanwhile. The
            // block needs only the image view and the image.
            ui::View::transition(self->seriesView_.get(), kImageFadeSeconds,
                                 ui::AnimationOptions::TransitionCrossDissolve | ui::AnimationOptions::AllowUserInteraction,
                                 [view, image] { view->setImage(image); });
        },
        [weak](const base::ErrorPtr&) {
            // The stripes stay.
            if (auto self = weak.lock()) LoaderEnabled::dismissLoader(*self->seriesView_->imageView());
        });
}

void DiscoverSeriesCollectionViewCell::showRippleWithPoint(gfx::Point point) {
    // The ripple is one shared view, so showing it here takes it from the tile that showed it
    // last.
    const auto& ripple = YoxRipple::shared();
    ripple->startWithRadius(20, 0.1f);
    ripple->setCenter(point);
    contentView()->addSubview(ripple);
}

void DiscoverSeriesCollectionViewCell::goToSeriesWithRecognizer(ui::GestureRecognizer& recognizer) {
    // The card covers the tile, so its points are the tile's.
    showRippleWithPoint(recognizer.locationInView(recognizer.view()));
    // Called through a copy, so the callback may replace or clear onOpenSeries_ while it runs.
    if (auto action = onOpenSeries_) action();
}

void DiscoverSeriesCollectionViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    auto& card = *seriesView_;
    card.imageView()->setImage(nullptr);
    card.titleLabel()->setText("");
    card.descriptionLabel()->setText("");
    card.subtitleLabel()->setText("");
    // Disposed before the loader is removed, so no late image or error can reach the card after it
    // has been cleared.
    if (imageDisposable_) {
        imageDisposable_->dispose();
        imageDisposable_.reset();
    }
    // The disposed download can no longer remove its own loader.
    LoaderEnabled::removeLoader(*card.imageView());
    onOpenSeries_ = nullptr;
}

}  // namespace radio
