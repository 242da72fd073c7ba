/*
 * Lays out an episode tile's body in code and fills it from either of two episode models.
 * Construction makes the subviews, and initWithFrame then parents, styles and constrains them
 * once. Both configure overloads end in fill, which writes the three texts, reads the stored
 * progress for the ring and picks the description's line limit from the measured title. The image
 * is not part of that path: a caller sets it through imageView(), and prepareForReuse clears it.
 * The now-playing indicator comes from outside and is swapped in and out along with its own list
 * of constraints.
 */
#include "Classes/Pages/Discover/EpisodeView.h"

#include "Classes/Pages/SeriesPage/PlayPauseIndicatorView.h"
#include "core/DiscoverEpisode.h"
#include "core/DiscoverPodcastEpisode.h"
#include "services/HistoryManager.h"
#include "uikit/HexColor.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxLabel.h"

#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/LayoutConstraint.h"
#include "ui/ProgressRingView.h"

#include <algorithm>

namespace radio {

UI_DEFINE_VIEW_CLASS(EpisodeView, ui::View)

EpisodeView::EpisodeView()
    : imageView_(ui::View::make<ui::ImageView>()),
      titleLabel_(ui::View::make<YoxLabelSemiBold>()),
      subtitleLabel_(ui::View::make<YoxLabelRegular>()),
      descriptionLabel_(ui::View::make<YoxLabelRegular>()),
      playProgressView_(ui::View::make<ui::ProgressRingView>()) {}

// The base view is initialised first because setup changes the background, adds subviews and
// builds constraints on this view's anchors. Setup adds constraints without removing earlier ones,
// so this must run once for each view.
void EpisodeView::initWithFrame(const gfx::Rect& frame) {
    ui::View::initWithFrame(frame);
    setup();
}

base::ErrorPtr EpisodeView::initWithCoder() {
    return base::Error::make("EpisodeView", 1, "init(coder:) has not been implemented");
}

void EpisodeView::setup() {
    setBackgroundColor(gfx::Color::whiteColor());
    for (const std::shared_ptr<ui::View>& v :
         {std::static_pointer_cast<ui::View>(imageView_), std::static_pointer_cast<ui::View>(titleLabel_),
          std::static_pointer_cast<ui::View>(subtitleLabel_), std::static_pointer_cast<ui::View>(descriptionLabel_),
          std::static_pointer_cast<ui::View>(playProgressView_)}) {
        // The subviews get their frames from the constraints below, so the ones derived from
        // autoresizing masks are turned off to avoid conflicts. Each view is also added before
        // activation, since the constraints tie siblings to each other and to this view.
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    setupPlayProgressView();
    setupLabels();
    // Aspect fill lets an image of another shape spill over the 16:9 box, and clipping keeps it
    // off the title underneath.
    imageView_->setClipsToBounds(true);
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // The stripes show wherever no image covers the box. If the asset is missing, the background
    // is simply left as it was.
    if (auto stripes = gfx::Image::named("stripes_repeatable")) imageView_->setBackgroundColor(gfx::Color::pattern(stripes));

    // Vertically the views hang in a chain from the image down. In a body 320 wide the image is
    // 320 * 0.5625 = 180 high, so the title starts at 189. The description's foot is only an upper
    // limit, which lets a short text end early. The ring is centred 24 points from the right edge
    // and so spans 308 to 284 there.
    ui::LayoutConstraint::activate({
        imageView_->topAnchor().constraintEqualTo(topAnchor()),
        imageView_->leftAnchor().constraintEqualTo(leftAnchor()),
        imageView_->widthAnchor().constraintEqualTo(widthAnchor()),
        imageView_->heightAnchor().constraintEqualTo(imageView_->widthAnchor(), 0.5625, 0),
        titleLabel_->topAnchor().constraintEqualTo(imageView_->bottomAnchor(), 9),
        titleLabel_->leftAnchor().constraintEqualTo(leftAnchor(), 20),
        // Up to 10 points before the ring: the width a title wraps in.
        titleLabel_->rightAnchor().constraintEqualTo(playProgressView_->leftAnchor(), -10),
        subtitleLabel_->topAnchor().constraintEqualTo(titleLabel_->bottomAnchor(), 4),
        subtitleLabel_->leftAnchor().constraintEqualTo(titleLabel_->leftAnchor()),
        subtitleLabel_->rightAnchor().constraintLessThanOrEqualTo(playProgressView_->leftAnchor()),
        descriptionLabel_->topAnchor().constraintEqualTo(subtitleLabel_->bottomAnchor(), 8),
        descriptionLabel_->leftAnchor().constraintEqualTo(titleLabel_->leftAnchor()),
        descriptionLabel_->rightAnchor().constraintEqualTo(rightAnchor(), -20),
        descriptionLabel_->bottomAnchor().constraintLessThanOrEqualTo(bottomAnchor(), -10),
        playProgressView_->topAnchor().constraintEqualTo(titleLabel_->topAnchor(), 5),
        playProgressView_->centerXAnchor().constraintEqualTo(rightAnchor(), -24),
        playProgressView_->widthAnchor().constraintEqualToConstant(kRingSide),
        playProgressView_->heightAnchor().constraintEqualToConstant(kRingSide),
    });
}

void EpisodeView::setupLabels() {
    SimpleAttributed::changeFontSizeWithNewSize(*titleLabel_, 14);
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    titleLabel_->setTruncatesOnPurpose(true);
    SimpleAttributed::changeFontSizeWithNewSize(*subtitleLabel_, 11);
    subtitleLabel_->setNumberOfLines(1);
    subtitleLabel_->setTextColor(HexColor::initWithHexString("#484A4C"));
    SimpleAttributed::changeFontSizeWithNewSize(*descriptionLabel_, 14);
    descriptionLabel_->setNumberOfLines(3);
    descriptionLabel_->setLineBreakMode(gfx::LineBreakMode::TruncatingTail);
    // A tile has room for a few lines of the description; the series page
    // has the whole of it.
    descriptionLabel_->setTruncatesOnPurpose(true);
}

void EpisodeView::setupPlayProgressView() {
    auto& ring = *playProgressView_;
    ring.setBackgroundColor(std::nullopt);
    ring.setOpaque(false);
    // Full scale is 1, which is why fill divides the stored percentage by 100.
    ring.setMaxValue(1);
    ring.setEmptyLineWidth(1);
    ring.setProgressLineWidth(1);
    ring.setProgressAngle(100);
    ring.setProgressRotationAngle(50);
    ring.setProgressColor(HexColor::initWithHexString("#000000"));
    ring.setEmptyLineColor(HexColor::initWithHexString("#DCDCDC"));
    ring.setProgressCapType(gfx::LineCap::Butt);
    // The ring and the indicator on it take no touches, so they don't claim a tap meant for the
    // tile.
    ring.setUserInteractionEnabled(false);
}

void EpisodeView::setPlayPauseIndicatorView(std::shared_ptr<PlayPauseIndicatorView> indicator) {
    // This has to come before the field is overwritten, because removeIndicator finds the outgoing
    // view through it. Passing null therefore just removes the current indicator.
    removeIndicator();
    playPauseIndicatorView_ = std::move(indicator);
    if (!playPauseIndicatorView_) return;
    auto& view = *playPauseIndicatorView_;
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    view.setUserInteractionEnabled(false);
    addSubview(playPauseIndicatorView_);
    // Kept apart from the fixed constraints so that removeIndicator can switch off exactly these
    // when the indicator goes.
    indicatorConstraints_ = {
        view.centerXAnchor().constraintEqualTo(playProgressView_->centerXAnchor()),
        view.centerYAnchor().constraintEqualTo(playProgressView_->centerYAnchor()),
        view.widthAnchor().constraintEqualToConstant(PlayPauseIndicatorView::kSide),
        view.heightAnchor().constraintEqualToConstant(PlayPauseIndicatorView::kSide),
    };
    ui::LayoutConstraint::activate(indicatorConstraints_);
}

void EpisodeView::removeIndicator() {
    if (!indicatorConstraints_.empty()) ui::LayoutConstraint::deactivate(indicatorConstraints_);
    indicatorConstraints_.clear();
    // An indicator that has since been added to another view has a different superview, and it
    // must not be pulled out of there. The field is not reset, so a repeated call finds an empty
    // list and a view already detached, and does nothing.
    if (playPauseIndicatorView_ && playPauseIndicatorView_->superview() == this) playPauseIndicatorView_->removeFromSuperview();
}

void EpisodeView::fill(const std::optional<std::string>& title, const std::optional<std::string>& description,
                       const std::optional<std::string>& duration, const std::optional<std::string>& id) {
    // Missing texts are written as empty ones, so nothing from the previous episode stays on a
    // reused tile.
    titleLabel_->setText(title.value_or(""));
    // The same constant is the threshold in the title measurement below. The line height must be
    // set before measuring for that comparison to hold.
    SimpleAttributed::setLineHeight(*titleLabel_, float(kTitleLineHeight));
    descriptionLabel_->setText(description.value_or(""));
    SimpleAttributed::setLineSpacing(*descriptionLabel_, 1.3f);
    subtitleLabel_->setText(duration.value_or(""));
    setNeedsLayout();
    layoutIfNeeded();
    // The cast keeps the division fractional: a stored 45 percent becomes 0.45 of the ring.
    playProgressView_->setValue(double(HistoryManager::percentPlayedForProgramId(id)) / 100.0);
    // A title on two lines leaves one line less for the description. It is
    // measured in the width it wraps in, from the body's left margin to 10
    // points before the ring.
    const double titleWidth = bounds().width() - 20 - 10 - (24 + kRingSide / 2);
    // With a body 320 wide the title gets 320 - 20 - 10 - 36 = 254 points, the same width its
    // constraints give it. A body with no width yet would come out at -66, so the width is held to
    // at least 1.
    const double titleHeight = titleLabel_->sizeThatFits({std::max(titleWidth, 1.0), 0}).height;
    // One title line measures about 20 and leaves three lines for the description; two measure
    // about 40 and leave two. Anything over a single line height counts as two.
    descriptionLabel_->setNumberOfLines(titleHeight > kTitleLineHeight ? 2 : 3);
}

void EpisodeView::configure(const DiscoverEpisode& episode) {
    fill(episode.titles().title(), episode.titles().subtitle(), episode.duration(), episode.id());
}

void EpisodeView::configure(const DiscoverPodcastEpisode& podcastEpisode) {
    const auto& titles = podcastEpisode.titles();
    // A podcast episode may have no titles at all. Both texts are then passed as missing and fill
    // blanks them.
    fill(titles ? titles->title() : std::nullopt, titles ? titles->subtitle() : std::nullopt, podcastEpisode.duration(),
         podcastEpisode.idOrEmpty());
}

// The ring's value and the description's line limit are left alone here because the next configure
// writes both.
void EpisodeView::prepareForReuse() {
    imageView_->setImage(nullptr);
    titleLabel_->setText("");
    descriptionLabel_->setText("");
    subtitleLabel_->setText("");
    removeIndicator();
}

}  // namespace radio
