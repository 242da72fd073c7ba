/*
 * Builds a table row that opens and closes in place, and measures its closed height for lists that
 * have no cell at hand. The static measuring functions share one dummy label, and layoutContent
 * uses them too, so the height a list reserves and the title drawn come from the same figures. One
 * layout pass places all views for both states; a closed row merely clips what lies below its
 * edge. layoutDirty_ decides whether a pass does anything, so state has to be changed before
 * layoutContent is called. Image, play and download subscriptions are held as disposables and
 * ended on reuse and destruction, while the row's own callbacks hold it weakly.
 */
#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"

#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"
#include "Classes/Pages/SeriesPage/ExpandCollapseArrow.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorView.h"
#include "core/IllustrationDO.h"
#include "core/WebImageDO.h"
#include "services/ImageService.h"
#include "shell/SettingsViewController.h"
#include "uikit/DummySizeHelperLabel.h"
#include "uikit/HexColor.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "gfx/Image.h"
#include "transfer/Progress.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/ProgressRingView.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace radio {

UI_DEFINE_VIEW_CLASS(SeriesTableViewCell, ui::TableViewCell)

namespace {

constexpr double kArrowSide = 60;
// Counted from the row's top, not its middle, so the arrow, the rule and the ring stay where they
// are while the row grows.
constexpr double kArrowCenterY = 34;
constexpr double kRingSide = 24;
constexpr double kBadgeIconWidth = 8;
constexpr double kBadgeIconHeight = 12;
constexpr double kBadgeLabelGap = 4;
// The tags of the badge's two views.
constexpr long kBadgeIconTag = 1;
constexpr long kBadgeLabelTag = 2;

gfx::Rect rounded(const gfx::Rect& r) {
    // Origin and size are rounded apart, so the right and bottom edges can land a point away from
    // their own rounding: x 0.4 and width 10.4 give 0 and 10, not 11.
    return gfx::Rect(std::round(r.x()), std::round(r.y()), std::round(r.width()), std::round(r.height()));
}

void placeCentred(ui::View& view, double x, double y, double width, double height) {
    // Takes the centre, in the coordinates of the view's superview, and sets the frame from it;
    // the size is always given, never kept.
    view.setFrame(gfx::Rect(x - width / 2, y - height / 2, width, height));
}

double fittingHeight(const ui::Label& label, double width) {
    // Without text the answer is 0, so an empty label takes no room in the layout. The width is
    // held at 1 or more because a row not yet sized would pass 0.
    if (label.text().empty()) return 0;
    return label.sizeThatFits({std::max(width, 1.0), 0}).height;
}

}  // namespace

// ---- Measuring

gfx::EdgeInsets SeriesTableViewCell::titleLabelInsets() {
    static const gfx::EdgeInsets insets{14, 20, 14, 117};
    return insets;
}

gfx::Font SeriesTableViewCell::fontForTitle() {
    // The title label's family scales its face up while larger fonts are
    // on; the rows are measured in the size it shows.
    const double size = SettingsViewController::accesibilityEnabled() ? kTitleFontSize * YoxLabel::kLargerFontsFactor
                                                                      : kTitleFontSize;
    // A font set for the label's class comes first, as that is the face the label shows; the bold
    // system font only stands in when there is none.
    if (auto font = YoxAppearanceHelper::fontForLabelClass(YoxLabelSemiBold::viewClass(), float(size))) return *font;
    return gfx::Font::boldSystemFont(size);
}

double SeriesTableViewCell::constrainedHeightForTitleLabelWithText(const std::string& text, int numberOfLines) {
    // The label is shared and keeps what the last measurement left on it, so line count, font,
    // text and spacing are all set again on each call.
    auto& label = *DummySizeHelperLabel::shared();
    label.setNumberOfLines(numberOfLines);
    label.setFont(fontForTitle());
    label.setText(text);
    SimpleAttributed::setLineSpacing(label, kLineSpacing);
    const auto insets = titleLabelInsets();
    // The width comes from the screen, not from a row, since no row may exist yet: on a screen 375
    // points wide the title gets 375 - 20 - 117 = 238. Rows of another width would wrap
    // differently from what is measured here.
    const double width = ui::Screen::main()->bounds().width() - insets.left - insets.right;
    return fittingHeight(label, width);
}

double SeriesTableViewCell::heightForTitleLabelWithText(const std::string& text) {
    // A title that fits two lines measures the same both ways; for a longer one the limited height
    // wins. With lines of 17 points, five lines give min(85, 34) = 34.
    return std::min(constrainedHeightForTitleLabelWithText(text, 0), constrainedHeightForTitleLabelWithText(text, 2));
}

double SeriesTableViewCell::heightWithTitle(const std::optional<std::string>& title, bool availableOffline) {
    if (!title) return minimumCellHeight;
    const auto insets = titleLabelInsets();
    // A title 40 points high needs 14 + 14 + 40 = 68, or 84 with a 16-point badge. One of 17
    // points needs 45, so the minimum of 64 applies. An empty title, unlike a missing one, is
    // still measured, with a height of 0.
    return std::max(minimumCellHeight, insets.top + insets.bottom + heightForTitleLabelWithText(*title) +
                                           (availableOffline ? offlineBadgeHeight() : 0));
}

double SeriesTableViewCell::offlineBadgeHeight() {
    // 16 points; with larger fonts as much larger as the badge's text.
    return SettingsViewController::accesibilityEnabled() ? std::round(kOfflineBadgeHeight * YoxLabel::kLargerFontsFactor)
                                                         : kOfflineBadgeHeight;
}

// ---- Construction

SeriesTableViewCell::SeriesTableViewCell()
    : downloadStatusView_(ui::View::make()),
      titleLabel_(ui::View::make<YoxLabelSemiBold>()),
      descriptionLabel_(ui::View::make<YoxLabelRegular>()),
      horizontalSeparator_(ui::View::make()),
      dateAndDurationLabel_(ui::View::make<YoxLabelRegular>()),
      seriesImageView_(ui::View::make<ui::ImageView>()),
      downloadButton_(ui::View::make<DownloadButtonAndProgressView>()),
      playProgressView_(ui::View::make<ui::ProgressRingView>()),
      expandCollapseArrow_(ui::View::make<ExpandCollapseArrow>()),
      bottomSeparatorView_(ui::View::make()),
      topSeparatorView_(ui::View::make()) {}

SeriesTableViewCell::~SeriesTableViewCell() {
    // Nothing the row started outlives it.
    disposeOf(imageDisposable_);
    // The lists start this subscription and hand it over; the row only ends it.
    disposeOf(playProgressDisposable_);
    disposeOf(downloadProgressDisposable_);
}

void SeriesTableViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::TableViewCell::initWithFrame(frame);
    // Not done in the constructor, because setup calls sharedFromThis, which needs a shared
    // pointer to own the row already.
    setup();
}

base::ErrorPtr SeriesTableViewCell::initWithCoder() {
    return base::Error::make("SeriesTableViewCell", 1, "init(coder:) has not been implemented");
}

void SeriesTableViewCell::awakeFromNib() {
    ui::TableViewCell::awakeFromNib();
    setup();
}

// Meant to run once for each row: a second run would add further tap recognizers and another badge
// label and icon.
void SeriesTableViewCell::setup() {
    setSelectionStyle(ui::CellSelectionStyle::None);
    auto& content = *contentView();
    content.setBackgroundColor(HexColor::initWithHexString("#F6F6F6"));
    for (const std::shared_ptr<ui::View>& view :
         {downloadStatusView_, topSeparatorView_, std::static_pointer_cast<ui::View>(titleLabel_),
          std::static_pointer_cast<ui::View>(descriptionLabel_), std::static_pointer_cast<ui::View>(dateAndDurationLabel_),
          std::static_pointer_cast<ui::View>(seriesImageView_), std::static_pointer_cast<ui::View>(playProgressView_),
          bottomSeparatorView_, std::static_pointer_cast<ui::View>(expandCollapseArrow_),
          std::static_pointer_cast<ui::View>(downloadButton_), horizontalSeparator_})
        content.addSubview(view);
    // Description, image, date line and download button are laid out in a closed row too, below
    // its lower edge. Clipping is what keeps them out of sight, and over the next row they would
    // show without it.
    setClipsToBounds(true);
    descriptionLabel_->setContentMode(ui::ContentMode::Top);
    seriesImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    seriesImageView_->setClipsToBounds(true);
    // The pattern lies behind the picture, so it shows while a picture loads, after a failed load
    // and when the record has no address.
    if (auto stripes = gfx::Image::named("stripes_repeatable"))
        seriesImageView_->setBackgroundColor(gfx::Color::pattern(stripes));

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Touches still reach the views under the finger, so this recognizer adds the ripple without
    // taking the tap away from them.
    tap->setCancelsTouchesInView(false);
    // The row owns the content view, which owns the recognizer and its target; a strong pointer in
    // there would keep the row alive for good.
    std::weak_ptr<SeriesTableViewCell> weak = std::static_pointer_cast<SeriesTableViewCell>(sharedFromThis());
    tap->addTarget(this, [weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureState::Recognized) return;
        if (auto self = weak.lock()) self->handleTap(recognizer);
    });
    content.addGestureRecognizer(tap);

    setupPlayProgressView();
    setupLabels();
    setupSeparatorViews();
    setupExpandButton();
    setupDownloadButton();
    setupDownloadStatusView();
    // The flag starts out false, and layoutContent would return at once without this.
    layoutDirty_ = true;
    layoutContent();
}

void SeriesTableViewCell::setupPlayProgressView() {
    auto& ring = *playProgressView_;
    ring.setBackgroundColor(std::nullopt);
    ring.setOpaque(false);
    // The ring's value is thus a share from 0 to 1, the same scale prepareForReuse resets to 0.
    ring.setMaxValue(1);
    ring.setEmptyLineWidth(1);
    ring.setProgressLineWidth(1);
    ring.setProgressAngle(100);
    ring.setProgressRotationAngle(50);
    ring.setProgressColor(HexColor::initWithHexString("#000000"));
    ring.setEmptyLineColor(HexColor::initWithHexString("#DCDCDC"));
    ring.setProgressCapType(gfx::LineCap::Butt);
    // Taps on the ring pass through to the content view, where they give the ripple like taps
    // elsewhere in the row.
    ring.setUserInteractionEnabled(false);
}

void SeriesTableViewCell::setupLabels() {
    // Takes the size from the same constant as fontForTitle; a different one here would make the
    // measured heights wrong.
    SimpleAttributed::changeFontSizeWithNewSize(*titleLabel_, kTitleFontSize);
    // The closed limit of two lines is also written in heightForTitleLabelWithText,
    // setExpandedWithExpanded and prepareForReuse, and all of them have to agree.
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setContentMode(ui::ContentMode::Top);
    // A closed row shows two lines of a longer title; opening shows it all.
    titleLabel_->setTruncatesOnPurpose(true);
    SimpleAttributed::changeFontSizeWithNewSize(*descriptionLabel_, 13);
    // No limit, so that fittingHeight returns the height of the whole description.
    descriptionLabel_->setNumberOfLines(0);
    SimpleAttributed::changeFontSizeWithNewSize(*dateAndDurationLabel_, 11);
    dateAndDurationLabel_->setTextColor(HexColor::initWithHexString("#686A6C"));
}

void SeriesTableViewCell::setupSeparatorViews() {
    bottomSeparatorView_->setBackgroundColor(gfx::Color::whiteColor());
    topSeparatorView_->setBackgroundColor(gfx::Color::whiteColor());
    horizontalSeparator_->setBackgroundColor(HexColor::initWithHexString("#EBEBEB"));
}

void SeriesTableViewCell::setupExpandButton() {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<SeriesTableViewCell> weak = std::static_pointer_cast<SeriesTableViewCell>(sharedFromThis());
    tap->addTarget(this, [weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureState::Recognized) return;
        auto self = weak.lock();
        if (!self) return;
        // The arrow lies directly in the content view, so its centre is already in the coordinates
        // the ripple is placed in.
        self->showRippleWithPoint(self->expandCollapseArrow_->center());
        self->toggleExpand();
    });
    expandCollapseArrow_->addGestureRecognizer(tap);
}

void SeriesTableViewCell::setupDownloadButton() {
    // No method of the row shows the button again; whoever fills the row does that when the
    // episode can be downloaded. The tap handler below only draws the ripple.
    downloadButton_->setHidden(true);
    std::weak_ptr<SeriesTableViewCell> weak = std::static_pointer_cast<SeriesTableViewCell>(sharedFromThis());
    downloadButton_->setOnTap([weak] {
        if (auto self = weak.lock()) self->showRippleWithPoint(self->downloadButton_->center());
    });
}

void SeriesTableViewCell::setupDownloadStatusView() {
    auto label = ui::View::make<YoxLabelRegular>();
    label->setTag(kBadgeLabelTag);
    SimpleAttributed::changeFontSizeWithNewSize(*label, 11);
    label->setTextColor(HexColor::initWithHexString("#484A4C"));
    label->setText(kOfflineText);
    auto& badge = *downloadStatusView_;
    // Only the height matters here: fitDownloadStatusView sets the width from the label, and
    // layoutContent the origin.
    badge.setFrame(gfx::Rect(0, 0, 0, offlineBadgeHeight()));
    badge.addSubview(label);
    // With clipping, a badge of height 0 shows nothing, which is how layoutContent hides it
    // without setHidden.
    badge.setClipsToBounds(true);
    auto icon = ui::View::make<ui::ImageView>();
    icon->setTag(kBadgeIconTag);
    icon->setImage(gfx::Image::named("icon_download_small"));
    badge.addSubview(icon);
    fitDownloadStatusView();
}

void SeriesTableViewCell::fitDownloadStatusView() {
    // The label's face grows with larger fonts once the row is on screen.
    auto& badge = *downloadStatusView_;
    auto* label = badge.viewWithTag(kBadgeLabelTag);
    auto* icon = badge.viewWithTag(kBadgeIconTag);
    if (!label || !icon) return;
    // The label's own size must be known first, since its vertical place and the badge's width
    // follow from it. At a height of 16 the icon sits at y 2 with its middle at 8; a label of 36
    // by 13 then goes to x 12 and y 1.5, rounded to 2, and the badge becomes 48 wide.
    label->sizeToFit();
    const double height = offlineBadgeHeight();
    // The icon centred in the badge, the label centred on the icon beside it.
    icon->setFrame(rounded(gfx::Rect(0, (height - kBadgeIconHeight) / 2, kBadgeIconWidth, kBadgeIconHeight)));
    const gfx::Rect l = label->frame();
    label->setFrame(rounded(gfx::Rect(kBadgeIconWidth + kBadgeLabelGap, icon->frame().midY() - l.height() / 2, l.width(),
                                      l.height())));
    gfx::Rect f = badge.frame();
    f.size.width = label->frame().maxX();
    badge.setFrame(f);
}

// ---- State

void SeriesTableViewCell::disposeOf(std::optional<rx::Disposable>& subscription) {
    // The optional keeps the ended subscription, so the same one can be disposed of again, for
    // instance on reuse and then in the destructor. dispose has to accept a second call.
    if (subscription) subscription->dispose();
}

void SeriesTableViewCell::setImageDisposable(std::optional<rx::Disposable> d) {
    // The request it replaces would set a picture of another row here.
    disposeOf(imageDisposable_);
    imageDisposable_ = std::move(d);
}

void SeriesTableViewCell::setPlayPauseIndicator(std::shared_ptr<PlayPauseIndicatorView> indicator) {
    playPauseIndicator_ = std::move(indicator);
    if (playPauseIndicator_) {
        // Added to the row itself, not to its content view: layoutContent and prepareForReuse
        // compare the superview with the row to learn whether the shared indicator is still here.
        addSubview(playPauseIndicator_);
        playPauseIndicator_->setUserInteractionEnabled(false);
        playPauseIndicator_->setCenter(playProgressView_->center());
    }
}

void SeriesTableViewCell::setAvailableOffline(bool available) {
    availableOffline_ = available;
    // Needed even when the value is the same, as the flag may have been cleared and layoutContent
    // would then do nothing.
    layoutDirty_ = true;
    layoutContent();
}

void SeriesTableViewCell::setDownloadProgress(std::shared_ptr<transfer::Progress> progress) {
    downloadProgress_ = std::move(progress);
    subscribeToDownloadProgress();
}

void SeriesTableViewCell::subscribeToDownloadProgress() {
    // The old subscription ends before the null check, so passing null stops the following, and a
    // former download can't move the ring of a new one.
    disposeOf(downloadProgressDisposable_);
    downloadProgressDisposable_.reset();
    if (!downloadProgress_) return;
    std::weak_ptr<SeriesTableViewCell> weak = std::static_pointer_cast<SeriesTableViewCell>(sharedFromThis());
    // The progress tells its observers on the main loop, whatever thread
    // moved it.
    downloadProgressDisposable_ = downloadProgress_->fractionCompletedValues().observeOnMain().subscribe([weak](double value) {
        auto self = weak.lock();
        if (!self) return;
        const float f = float(value);
        // Compared after narrowing to float, so a fraction a hair below the end, such as
        // 0.99999999, already counts as complete. Each such value calls the action again.
        if (f == 1.0f) {
            self->downloadButton_->setState(DownloadButtonState::downloadFinished, true);
            // A copy is called, because the action may lead to the row being refilled, which
            // replaces the member while it runs. The copy also guards against an empty function.
            if (auto done = self->onDownloadComplete_) done();
        }
        self->downloadButton_->progressView()->setValue(f);
    });
}

void SeriesTableViewCell::setIllustrationDO(std::shared_ptr<IllustrationDO> illustration) {
    illustrationDO_ = std::move(illustration);
    if (illustrationDO_) {
        // Only the aspect changes here; the place for the image appears with the next layout pass.
        // At a width of 335 points it is 335 * 0.5625 = 188.4 high.
        imageAspect_ = kImageAspect;
    } else {
        seriesImageView_->setImage(nullptr);
        imageAspect_ = 0;
    }
}

void SeriesTableViewCell::updateImageWithIllustrationWithIllustration(const std::shared_ptr<IllustrationDO>& illustration) {
    const auto image = illustration ? illustration->largestImage() : nullptr;
    const auto url = image ? image->imageUrl() : std::nullopt;
    if (url) {
        std::weak_ptr<SeriesTableViewCell> weak = std::static_pointer_cast<SeriesTableViewCell>(sharedFromThis());
        // Storing the new request ends the one before it, so opening, closing and opening again
        // before the picture arrives leaves a single request.
        setImageDisposable(ImageService::shared()->downloadImage(*url).subscribe(
            [weak](const gfx::ImagePtr& picture) {
                auto self = weak.lock();
                if (!self) return;
                LoaderEnabled::dismissLoader(*self->seriesImageView_);
                auto view = self->seriesImageView_;
                ui::View::transition(view.get(), 0, ui::AnimationOptions::TransitionCrossDissolve,
                                     [view, picture] { view->setImage(picture); });
            },
            [weak](const base::ErrorPtr&) {
                // The stripes stay.
                if (auto self = weak.lock()) LoaderEnabled::dismissLoader(*self->seriesImageView_);
            }));
    }
    layoutContent();
}

void SeriesTableViewCell::setExpandedWithExpanded(bool expanded, bool animated) {
    const bool old = expanded_;
    expanded_ = expanded;
    expandCollapseArrow_->setExpandedWithExpanded(expanded, animated);
    // Has to come before the layout, which measures an open title with the label itself and would
    // get two lines at most otherwise.
    titleLabel_->setNumberOfLines(expanded ? 0 : 2);
    // Loaded once and kept: later openings find the image and skip this. After a failed load there
    // is none, so the next opening tries again.
    if (expanded && !seriesImageView_->image()) updateImageWithIllustrationWithIllustration(illustrationDO_);
    // An assignment, not an addition: a flag set earlier is lost when the state stays the same,
    // and later passes do nothing until something sets it again. A caller that needs a layout in
    // that case has to set layoutDirty after this call.
    layoutDirty_ = old != expanded;
    if (animated) {
        std::weak_ptr<SeriesTableViewCell> weak = std::static_pointer_cast<SeriesTableViewCell>(sharedFromThis());
        // The new frames are set inside the animation block, so they move to their places together
        // instead of jumping.
        ui::View::animate(kExpandDuration, [weak] {
            if (auto self = weak.lock()) self->layoutContent();
        });
    } else {
        layoutContent();
    }
}

void SeriesTableViewCell::toggleExpand() {
    setExpandedWithExpanded(!expanded_, true);
    // Called after the state has changed, so the list reads the new value of expanded(). The copy
    // keeps the function alive should the list set another one meanwhile.
    if (auto toggle = onToggleExpand_) toggle(*this);
}

void SeriesTableViewCell::handleTap(ui::GestureRecognizer& recognizer) {
    // The recognizer's view is the content view, the same view the ripple is added to, so the
    // point needs no conversion.
    showRippleWithPoint(recognizer.locationInView(recognizer.view()));
}

void SeriesTableViewCell::showRippleWithPoint(gfx::Point point) {
    // One ripple serves all rows; adding it to this content view takes it out of the row it was in
    // before.
    const auto& ripple = YoxRipple::shared();
    ripple->startWithRadius(20, 0.1f);
    ripple->setCenter(point);
    contentView()->addSubview(ripple);
}

double SeriesTableViewCell::heightWhenExpanded() const {
    // The end of the date line, 25 points of space and the 2 points of the lower separator in an
    // open row.
    double h = dateAndDurationLabel_->frame().maxY() + 25 + 2;
    const std::string& title = titleLabel_->text();
    // Swaps the title's present height for its full one, so a title still cut to two lines is
    // counted whole. With the date line ending at 400, a title frame of 40 and a full height of
    // 100, the row needs 427 - 40 + 100 = 487.
    if (!title.empty()) h = h - titleLabel_->frame().height() + constrainedHeightForTitleLabelWithText(title, 0);
    return h;
}

// ---- Layout

void SeriesTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    layoutContent();
}

// Works from top to bottom, each frame starting from the one above it: title, badge, description,
// image, date line, download button. Moving a step up would make it read a frame from the previous
// pass.
void SeriesTableViewCell::layoutContent() {
    if (!layoutDirty_) return;
    const double W = bounds().width();
    const auto insets = titleLabelInsets();
    const double left = insets.left;

    const double s = availableOffline_ ? offlineBadgeHeight() : 0;
    // Before the frame is read below, since fitting changes the badge's width.
    if (availableOffline_) fitDownloadStatusView();
    gfx::Rect badge = downloadStatusView_->frame();
    badge.size.height = s;
    downloadStatusView_->setFrame(badge);

    const std::string& title = titleLabel_->text();
    const bool hasTitle = !title.empty();
    // The two-line height is used in the open state too, to find the title's top. That keeps the
    // first line in place when the row opens.
    const double closedTitle = hasTitle ? heightForTitleLabelWithText(title) : 0;
    const double c = hasTitle ? (s > 0 ? s + 3 : 0) + closedTitle : s;

    topSeparatorView_->setFrame(gfx::Rect(0, 0, W, expanded_ ? 4 : 2));

    if (hasTitle) {
        // Title and badge are centred together in 64 points. A title of 17 alone starts at (64 -
        // 17) / 2 = 23.5, rounded to 24. With a 16-point badge and its gap of 3 the block is 36
        // high, which would give 14, so the limit of 16 applies.
        const double top = std::max((minimumCellHeight - c) * 0.5, 16.0);
        const double width = std::max(0.0, W - insets.left - insets.right);
        // The closed height is rounded up before rounded() sees it, as 33.4 would otherwise become
        // 33 and could cut the last line.
        const double height = expanded_ ? fittingHeight(*titleLabel_, width) : std::ceil(closedTitle);
        titleLabel_->setFrame(rounded(gfx::Rect(left, top, width, height)));
    } else {
        gfx::Rect f = titleLabel_->frame();
        f.origin = {left, insets.top};
        titleLabel_->setFrame(f);
    }
    const gfx::Rect t = titleLabel_->frame();

    badge = downloadStatusView_->frame();
    // Placed even at height 0, because the description below takes its start from the badge's
    // lower edge.
    badge.origin = {t.x(), t.maxY() + 3};
    downloadStatusView_->setFrame(badge);

    // In a row 375 wide the centres are at 347 for the arrow, 319 for the rule and 290 for the
    // ring. The ring then begins at 278, 20 points after the title's right edge at 258.
    placeCentred(*expandCollapseArrow_, W - 28, kArrowCenterY, kArrowSide, kArrowSide);
    placeCentred(*horizontalSeparator_, W - 56, kArrowCenterY, 1, 40);
    placeCentred(*playProgressView_, W - 85, kArrowCenterY, kRingSide, kRingSide);
    // The indicator may sit in another row by now while this one still holds a pointer to it, and
    // must not be moved from here then.
    if (playPauseIndicator_ && playPauseIndicator_->superview() == this)
        playPauseIndicator_->setCenter(playProgressView_->center());

    const double wide = std::max(0.0, W - left - 20);
    // At least 72, which is below the edge of a closed 64-point row, so a short title doesn't let
    // the description peek out.
    const double descriptionTop = std::max(downloadStatusView_->frame().maxY() + 16, minimumCellHeight + 8);
    descriptionLabel_->setFrame(gfx::Rect(left, descriptionTop, wide, fittingHeight(*descriptionLabel_, wide)));

    const gfx::Rect d = descriptionLabel_->frame();
    seriesImageView_->setFrame(gfx::Rect(left, d.maxY() + 14, wide, wide * imageAspect_));

    dateAndDurationLabel_->sizeToFit();
    gfx::Rect date = dateAndDurationLabel_->frame();
    // Without an image the line follows the description directly, 16 points below it, instead of
    // adding the gaps around an image of height 0.
    date.origin = {left, imageAspect_ > 0 ? seriesImageView_->frame().maxY() + 26 : d.maxY() + 16};
    dateAndDurationLabel_->setFrame(date);

    placeCentred(*downloadButton_, W - 28, date.midY(), kArrowSide, kArrowSide);

    const double bottom = expanded_ ? 2 : 0;
    // Uses the row's present height, so the separator reaches the lower edge only after a pass at
    // the final height; layoutSubviews brings that pass.
    bottomSeparatorView_->setFrame(gfx::Rect(0, bounds().height() - bottom, W, bottom));
    updateAccessibility();
    // The flag stays set: only a change of the open state to the one the
    // row has clears it (a pass of the layout runs again at the next width).
}

void SeriesTableViewCell::updateAccessibility() {
    // VoiceOver reads the row by its title, and the arrow names itself; the
    // download button names nothing of its own, so the row names it by what
    // a tap does in the state it shows.
    const std::string& title = titleLabel_->text();
    // An empty title gives no label at all rather than an empty one.
    contentView()->setAccessibilityLabel(title.empty() ? std::nullopt : std::optional<std::string>(title));
    // The download text also covers any state other than the two checked below.
    const char* key = kDownloadAccessibilityKey;
    if (downloadButton_->currentState() == DownloadButtonState::downloading) key = kCancelDownloadAccessibilityKey;
    if (downloadButton_->currentState() == DownloadButtonState::downloadFinished) key = kDeleteDownloadAccessibilityKey;
    downloadButton_->setIsAccessibilityElement(true);
    downloadButton_->setAccessibilityLabel(base::Bundle::main()->localizedString(key));
}

void SeriesTableViewCell::setSelected(bool selected, bool animated) { ui::TableViewCell::setSelected(selected, animated); }

void SeriesTableViewCell::prepareForReuse() {
    ui::TableViewCell::prepareForReuse();
    if (playPauseIndicator_) {
        // The one shared indicator may have moved to another row meanwhile.
        if (playPauseIndicator_->superview() == this) playPauseIndicator_->removeFromSuperview();
        playPauseIndicator_.reset();
    }
    // Ended before the views are cleared, so no late value of the former episode can fill them
    // again.
    disposeOf(imageDisposable_);
    disposeOf(playProgressDisposable_);
    disposeOf(downloadProgressDisposable_);
    seriesImageView_->setImage(nullptr);
    // The image's place comes back only when setIllustrationDO is called again. The record, the
    // offline mark and the texts aren't reset here, so filling the row has to set those as well.
    imageAspect_ = 0;
    titleLabel_->setNumberOfLines(2);
    playProgressView_->setValue(0);
    downloadButton_->prepareForReuse();
    downloadButton_->setHidden(true);
    // The arrow is closed directly, not through the row's own method, which would lay out the row
    // and clear the flag if it was closed already.
    expandCollapseArrow_->setExpandedWithExpanded(false, false);
    expanded_ = false;
    layoutDirty_ = true;
    // Nothing of the former episode is told to its list any more; filling
    // the row sets them anew.
    onToggleExpand_ = [](SeriesTableViewCell&) {};
    onDownloadComplete_ = [] {};
}

}  // namespace radio
