/*
 * Builds and drives a tile of two tappable parts, a title bar and an episode body. initWithFrame()
 * lays the parts out and adds their taps. Each configure() overload then fills them, starts
 * watching the player and fetches the image when there is one. The player watch starts a progress
 * subscription once the tile's programme is the current one, and that feeds the ring. The three
 * subscriptions are held as members and capture the tile weakly. prepareForReuse() ends them and
 * drops the callbacks, so configure() and the setters must run again before the tile serves
 * another item.
 */
#include "Classes/Pages/Discover/DiscoverEpisodeCollectionViewCell.h"

#include "Classes/Pages/Discover/EpisodeView.h"
#include "Classes/Pages/Discover/GoToSeriesView.h"
#include "core/DiscoverPodcastEpisode.h"
#include "playback/PlayerInterface.h"
#include "services/HistoryManagerRX.h"
#include "services/ImageService.h"
#include "uikit/CornerRadius.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxRipple.h"

#include "base/Bundle.h"
#include "gfx/Image.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/LayoutConstraint.h"
#include "ui/ProgressRingView.h"
#include "ui/ScrollView.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(DiscoverEpisodeCollectionViewCell, ui::CollectionViewCell)

namespace {

constexpr double kImageFadeSeconds = 0.3;
constexpr const char* kPlayAccessibilityKey = "discovertile.play.accessibility";
constexpr const char* kOpenAccessibilityKey = "discovertile.open.accessibility";

// Puts the name where the first "%@" stands in the localized format. A format "Open %@" with the
// name "News" gives "Open News", and with no name gives "Open ". A format without the placeholder
// comes back unchanged.
std::string withName(const char* key, const std::optional<std::string>& name) {
    std::string format = base::Bundle::main()->localizedString(key);
    const auto at = format.find("%@");
    if (at != std::string::npos) format.replace(at, 2, name.value_or(""));
    return format;
}

}  // namespace

// Only makes the two parts. Assembling them waits for initWithFrame(), because the tap handlers
// need weakSelf(), which works only once a shared pointer owns the tile.
DiscoverEpisodeCollectionViewCell::DiscoverEpisodeCollectionViewCell()
    : goToSeriesView_(ui::View::make<GoToSeriesView>()), episodeView_(ui::View::make<EpisodeView>()) {}

// The handlers hold the tile weakly, so running subscriptions do not keep it alive. They still
// have to be disposed here, or they would go on working for a tile that is gone.
DiscoverEpisodeCollectionViewCell::~DiscoverEpisodeCollectionViewCell() {
    end(playProgressDisposable_);
    end(imageDisposable_);
    end(currentlyPlayingDisposable_);
}

std::weak_ptr<DiscoverEpisodeCollectionViewCell> DiscoverEpisodeCollectionViewCell::weakSelf() {
    return std::static_pointer_cast<DiscoverEpisodeCollectionViewCell>(sharedFromThis());
}

// Disposes and then empties the member, so ending a subscription twice does nothing the second
// time. That lets prepareForReuse(), a new subscription and the destructor all call it without
// asking whether one is running.
void DiscoverEpisodeCollectionViewCell::end(std::optional<rx::Disposable>& subscription) {
    if (subscription) subscription->dispose();
    subscription.reset();
}

void DiscoverEpisodeCollectionViewCell::initWithFrame(const gfx::Rect& frame) {
    ui::CollectionViewCell::initWithFrame(frame);
    setup();
}

base::ErrorPtr DiscoverEpisodeCollectionViewCell::initWithCoder() {
    return base::Error::make("DiscoverEpisodeCollectionViewCell", 1, "init(coder:) has not been implemented");
}

void DiscoverEpisodeCollectionViewCell::setup() {
    auto& content = *contentView();
    // Both parts get the same preparation, and both must be in the content view before the
    // constraints below tie them to it and to each other.
    for (const std::shared_ptr<ui::View>& v :
         {std::static_pointer_cast<ui::View>(goToSeriesView_), std::static_pointer_cast<ui::View>(episodeView_)}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        content.addSubview(v);
        CornerRadius::setCornerRadiusWithCornerRadius(*v, 4);
        // Each part is one element for VoiceOver, named by what a tap does.
        v->setIsAccessibilityElement(true);
        v->setAccessibilityTraits(ui::AccessibilityTraits::Button);
    }
    // The bar has a fixed height and the body takes the rest. In a tile 341 points high the body
    // gets 341 - 5 - GoToSeriesView::kHeight, so a change to the bar's height or to kBodyGap comes
    // out of the body.
    ui::LayoutConstraint::activate({
        goToSeriesView_->topAnchor().constraintEqualTo(content.topAnchor()),
        goToSeriesView_->leftAnchor().constraintEqualTo(content.leftAnchor()),
        goToSeriesView_->widthAnchor().constraintEqualTo(content.widthAnchor()),
        goToSeriesView_->heightAnchor().constraintEqualToConstant(GoToSeriesView::kHeight),
        episodeView_->topAnchor().constraintEqualTo(goToSeriesView_->bottomAnchor(), kBodyGap),
        episodeView_->leftAnchor().constraintEqualTo(content.leftAnchor()),
        episodeView_->widthAnchor().constraintEqualTo(content.widthAnchor()),
        episodeView_->bottomAnchor().constraintEqualTo(content.bottomAnchor()),
    });
    seriesTap_ = addTap(*goToSeriesView_, &DiscoverEpisodeCollectionViewCell::goToSeriesWithRecognizer);
    playTap_ = addTap(*episodeView_, &DiscoverEpisodeCollectionViewCell::playWithRecognizer);
    // Gives both parts a label before there is content; with no names, the placeholder becomes an
    // empty string.
    updateAccessibility(std::nullopt, std::nullopt);
}

// Wires one part to one member function. The recogniser is returned so that the tile can keep it
// and expose it through its accessors.
std::shared_ptr<ui::TapGestureRecognizer> DiscoverEpisodeCollectionViewCell::addTap(
    ui::View& view, void (DiscoverEpisodeCollectionViewCell::*action)(ui::GestureRecognizer&)) {
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // Touches still reach the view under the finger after the tap has been recognised.
    tap->setCancelsTouchesInView(false);
    auto weak = weakSelf();
    // The target is held weakly: the tile owns the view, which holds the recogniser and its
    // handler, so a strong pointer would close a cycle and the tile would never be freed.
    tap->addTarget(this, [weak, action](ui::GestureRecognizer& recognizer) {
        // The handler may run for other states of the gesture too; acting on Recognized alone
        // gives one ripple and one callback for a tap.
        if (recognizer.state() != ui::GestureState::Recognized) return;
        if (auto self = weak.lock()) ((*self).*action)(recognizer);
    });
    tap->should_recognize_simultaneously = [](ui::GestureRecognizer& t, ui::GestureRecognizer& other) {
        return gestureRecognizerShouldRecognizeSimultaneously(t, other);
    };
    view.addGestureRecognizer(tap);
    return tap;
}

bool DiscoverEpisodeCollectionViewCell::gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&,
                                                                                      ui::GestureRecognizer& other) {
    const ui::View* view = other.view();
    return !view || !view->isKindOf(ui::ScrollView::viewClass());
}

// Must run after the body has been configured, since the spoken value is read back from its
// subtitle label. An empty subtitle gives no value at all rather than an empty one.
void DiscoverEpisodeCollectionViewCell::updateAccessibility(const std::optional<std::string>& seriesTitle,
                                                            const std::optional<std::string>& title) {
    goToSeriesView_->setAccessibilityLabel(withName(kOpenAccessibilityKey, seriesTitle));
    episodeView_->setAccessibilityLabel(withName(kPlayAccessibilityKey, title));
    episodeView_->setAccessibilityValue(episodeView_->subtitleLabel()->text().empty()
                                            ? std::nullopt
                                            : std::optional<std::string>(episodeView_->subtitleLabel()->text()));
}

// ---- Configuration

void DiscoverEpisodeCollectionViewCell::configure(const DiscoverEpisode& episode) {
    const auto& seriesTitles = episode.series().titles();
    const auto seriesTitle = seriesTitles ? seriesTitles->title() : std::nullopt;
    goToSeriesView_->titleLabel()->setText(seriesTitle.value_or(""));
    episodeView_->configure(episode);
    // Only this overload keeps a record; the podcast one leaves episode() as it was, which is none
    // after a reuse.
    episode_ = episode;
    subscribeToCurrentlyPlayingWithProgramId(episode.id());
    // Without an image nothing is fetched and no loader is shown.
    if (const auto image = episode.image().widestImage()) fetchImage(image->uri());
    updateAccessibility(seriesTitle, episode.titles().title());
}

void DiscoverEpisodeCollectionViewCell::configure(const DiscoverPodcastEpisode& podcastEpisode) {
    const auto& podcast = podcastEpisode.podcast();
    // The title is missing when the podcast, its titles or the title itself is missing; the bar
    // then shows an empty text.
    const auto podcastTitle = podcast && podcast->titles() ? podcast->titles()->title() : std::nullopt;
    goToSeriesView_->titleLabel()->setText(podcastTitle.value_or(""));
    episodeView_->configure(podcastEpisode);
    subscribeToCurrentlyPlayingWithProgramId(podcastEpisode.idOrEmpty());
    if (podcastEpisode.imageUrlString()) fetchImage(*podcastEpisode.imageUrlString());
    const auto& titles = podcastEpisode.titles();
    updateAccessibility(podcastTitle, titles ? titles->title() : std::nullopt);
}

// ---- Following the player

void DiscoverEpisodeCollectionViewCell::subscribeToCurrentlyPlayingWithProgramId(const std::optional<std::string>& programId) {
    // Ending the old watch first keeps a tile that is configured again from following two
    // programmes.
    end(currentlyPlayingDisposable_);
    // Asks the player anew at each call, with its own copy of the id. A missing id on either side
    // counts as no match, so a tile without an id does not follow a player without a programme.
    const auto isCurrent = [programId] {
        const auto& current = PlayerInterface::shared()->currentProgramId();
        return programId && current && *current == *programId;
    };
    // A tile whose programme is already the player's follows it at once instead of waiting for the
    // next change.
    if (isCurrent()) subscribeToProgressWithProgramId(programId);
    auto weak = weakSelf();
    // A tile whose programme stops being the player's keeps its ring as it stands.
    currentlyPlayingDisposable_ = PlayerInterface::shared()->signalForCurrentlyPlayingChanged().subscribeNext(
        [weak, programId, isCurrent](const rx::Unit&) {
            auto self = weak.lock();
            if (self && isCurrent()) self->subscribeToProgressWithProgramId(programId);
        });
}

void DiscoverEpisodeCollectionViewCell::subscribeToProgressWithProgramId(const std::optional<std::string>& programId) {
    // At most one progress subscription runs, however often the player reports the same programme.
    // A missing id just stops the old one and leaves the ring at its last value.
    end(playProgressDisposable_);
    if (!programId) return;
    auto weak = weakSelf();
    playProgressDisposable_ = HistoryManagerRX::playProgress(*programId).subscribe([weak](float share) {
        if (auto self = weak.lock()) self->episodeView_->playProgressView()->setValue(double(share));
    });
}

void DiscoverEpisodeCollectionViewCell::fetchImage(const std::string& urlString) {
    // When a second address comes in before the first image has arrived, the first download is
    // dropped, so its image cannot land over the newer one.
    end(imageDisposable_);
    auto imageView = episodeView_->imageView();
    LoaderEnabled::addLoader(*imageView);
    auto weak = weakSelf();
    imageDisposable_ = ImageService::shared()->downloadImage(urlString).subscribe(
        [weak](const gfx::ImagePtr& image) {
            auto self = weak.lock();
            if (!self) return;
            auto view = self->episodeView_->imageView();
            LoaderEnabled::removeLoader(*view);
            // The whole body cross-fades, not just the image view. User interaction stays allowed,
            // so a tap during the 0.3 seconds still counts. The block holds the image view and the
            // image, and does not need the tile.
            ui::View::transition(self->episodeView_.get(), kImageFadeSeconds,
                                 ui::AnimationOptions::TransitionCrossDissolve | ui::AnimationOptions::AllowUserInteraction,
                                 [view, image] { view->setImage(image); });
        },
        [weak](const base::ErrorPtr&) {
            // The stripes stay.
            if (auto self = weak.lock()) LoaderEnabled::dismissLoader(*self->episodeView_->imageView());
        });
}

// ---- Taps

void DiscoverEpisodeCollectionViewCell::showRippleWithPoint(gfx::Point point, ui::View& view) {
    // One ripple view is shared, so a new tap takes it over from wherever it was last shown. The
    // point must be in the coordinates of the view passed in, because the ripple becomes its
    // subview.
    const auto& ripple = YoxRipple::shared();
    ripple->startWithRadius(20, 0.1f);
    ripple->setCenter(point);
    view.addSubview(ripple);
}

void DiscoverEpisodeCollectionViewCell::goToSeriesWithRecognizer(ui::GestureRecognizer& recognizer) {
    if (auto* view = recognizer.view()) showRippleWithPoint(recognizer.locationInView(view), *view);
    // The callback is copied before the call: it may lead to a reuse or a new setter call that
    // replaces onOpenSeries_, and the running function must outlive that.
    if (auto action = onOpenSeries_) action();
}

void DiscoverEpisodeCollectionViewCell::playWithRecognizer(ui::GestureRecognizer& recognizer) {
    if (auto* view = recognizer.view()) showRippleWithPoint(recognizer.locationInView(view), *view);
    // Runs on a copy for the same reason as in goToSeriesWithRecognizer(). Without a callback the
    // tap shows just the ripple.
    if (auto action = onPlay_) action();
}

// ---- Reuse

void DiscoverEpisodeCollectionViewCell::prepareForReuse() {
    ui::CollectionViewCell::prepareForReuse();
    episodeView_->prepareForReuse();
    goToSeriesView_->titleLabel()->setText("");
    end(playProgressDisposable_);
    end(imageDisposable_);
    // A disposed download no longer reaches the handlers that take the loader away, so it is
    // removed here.
    LoaderEnabled::removeLoader(*episodeView_->imageView());
    end(currentlyPlayingDisposable_);
    // Until new callbacks are set, a tap cannot play or open the item shown before.
    onPlay_ = nullptr;
    onOpenSeries_ = nullptr;
    episode_.reset();
}

}  // namespace radio
