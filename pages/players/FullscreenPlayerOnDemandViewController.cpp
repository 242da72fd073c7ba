/*
 * Runs the full-screen player for on-demand items, downloads and podcast episodes, played here or
 * on a cast receiver. Loading sizes the views, then updateDisplayElements and viewDidLoadOrUpdate
 * build the scrub bar, fill the texts and start a repeating tick that carries the player's
 * position into clock, chapter title and waveform. A vertical paging scroll view drives the second
 * page with the chapter list and, when pulled down, the closing. Resting positions are measured
 * into cachedProperties_, and both scroll layouts work from them. Timers and callbacks hold the
 * controller weakly, and stopTimers ends the timers.
 */
#include "pages/players/FullscreenPlayerOnDemandViewController.h"

#include "pages/players/BaseScrubBarView.h"
#include "pages/players/FullPlayerIndexPointsViewController.h"
#include "pages/players/FullscreenScrubBar.h"
#include "pages/players/OnDemandScrubBarView.h"
#include "pages/players/ReflectionImageView.h"
#include "pages/players/WaveformLayerGenerator.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "playback/TrackerActions.h"
#include "playback/TrackerCategories.h"
#include "services/PlayQueueManager.h"
#include "shell/RootViewController.h"
#include "uikit/AsyncLoading.h"
#include "uikit/PropertyChangeHelper.h"
#include "uikit/YoxLabel.h"

#include "core/IllustrationDO.h"
#include "core/LiveElementDO.h"
#include "core/PlayQueueDO.h"
#include "services/BaseManager.h"
#include "core/MediaElementDO.h"
#include "core/ShortIndexPointDO.h"
#include "base/SystemConsole.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "downloads/OfflineMediaObject.h"
#include "playback/PodcastPlaybackObject.h"

#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "cast/CastButton.h"
#include "cast/CastSession.h"
#include "cast/Device.h"
#include "cast/MediaMetadata.h"
#include "gfx/Image.h"
#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/Touch.h"
#include "ui/VolumeView.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace radio {

// The strings are the names that the interface file's connections go by, so they stay as they are
// when a member is renamed. Entries with a trailing colon are actions and lead to methods that
// take a control.
UI_DEFINE_CONTROLLER_CLASS(FullscreenPlayerOnDemandViewController, ui::ViewController,
    cls.connections()
        .outlet("titleLabel", &FullscreenPlayerOnDemandViewController::titleLabel_)
        .outlet("subtitle", &FullscreenPlayerOnDemandViewController::subtitle_)
        .outlet("imageView", &FullscreenPlayerOnDemandViewController::imageView_)
        .outlet("reflectedImageView", &FullscreenPlayerOnDemandViewController::reflectedImageView_)
        .outlet("castingTo", &FullscreenPlayerOnDemandViewController::castingTo_)
        .outlet("openPlayListButton", &FullscreenPlayerOnDemandViewController::openPlayListButton_)
        .outlet("logo", &FullscreenPlayerOnDemandViewController::logo_)
        .outlet("pagingScrollView", &FullscreenPlayerOnDemandViewController::pagingScrollView_)
        .outlet("gradientView", &FullscreenPlayerOnDemandViewController::gradientView_)
        .outlet("datetime", &FullscreenPlayerOnDemandViewController::datetime_)
        .outlet("timeAtPlayhead", &FullscreenPlayerOnDemandViewController::timeAtPlayhead_)
        .outlet("divider", &FullscreenPlayerOnDemandViewController::divider_)
        .outlet("length", &FullscreenPlayerOnDemandViewController::length_)
        .outlet("playPauseButton", &FullscreenPlayerOnDemandViewController::playPauseButton_)
        .outlet("shareButton", &FullscreenPlayerOnDemandViewController::shareButton_)
        .outlet("back15Seconds", &FullscreenPlayerOnDemandViewController::back15Seconds_)
        .outlet("forward15Seconds", &FullscreenPlayerOnDemandViewController::forward15Seconds_)
        .outlet("close", &FullscreenPlayerOnDemandViewController::close_)
        .outlet("playheadBar", &FullscreenPlayerOnDemandViewController::playheadBar_)
        .outlet("airplayPosition", &FullscreenPlayerOnDemandViewController::airplayPosition_)
        .outlet("helptext", &FullscreenPlayerOnDemandViewController::helptext_)
        .action("skipBack:", &FullscreenPlayerOnDemandViewController::skipBack)
        .action("skipForward:", &FullscreenPlayerOnDemandViewController::skipForward)
        .action("close:", &FullscreenPlayerOnDemandViewController::close)
        .action("playPause:", &FullscreenPlayerOnDemandViewController::playPause)
        .action("openPlayList:", &FullscreenPlayerOnDemandViewController::openPlayList);
)

namespace {

// The interface file names it; this keeps its class linked in.
[[maybe_unused]] const ui::ViewClass& kReflectionClass = ReflectionImageView::viewClass();

// How dark the picture turns behind the compact player of the list page,
// so that the texts over it read whatever it shows.
constexpr double kListPageImageDimming = 0.6;

// Fills the "%@" places of a localised format in order.
std::string format(std::string text, const std::vector<std::string>& values) {
    // The search goes on behind the inserted value, so a value that itself contains the marker is
    // not filled again. Spare values are dropped, and places without a value stay in the text: "%@
    // %@" with the one value "A" gives "A %@".
    std::size_t at = 0;
    for (const auto& value : values) {
        at = text.find("%@", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }

// Searching resumes after the inserted text, so a replacement that contains the searched text
// cannot loop: "a" by "aa" in "ba" gives "baa" and ends. The searched text must not be empty,
// since an empty one is found at every place.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Whole seconds of a position or duration; 0 for one that is not a finite number.
std::int64_t whole(double seconds) {
    // The bound lies below 2 to the power 53, up to which a double holds whole numbers exactly, so
    // the cast to 64 bits cannot overflow. The cast cuts towards zero: 59.9 gives 59.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) return 0;
    return static_cast<std::int64_t>(seconds);
}

bool inBackground() { return ui::Application::shared()->applicationState() == ui::ApplicationState::Background; }

bool casting() { return PlayerInterface::shared()->isConnectedToCastDevice(); }

// The receiver's device name, "" without a session.
std::string castDeviceName() {
    // updateTicker clears the casting label when it gets the empty name.
    const auto& session = ChromecastPlayer::shared()->castSession();
    if (!session || !session->device()) return "";
    return session->device()->friendlyName();
}

// The first image of the receiver's metadata, "" without one.
std::string castPlayerImage() {
    // commonInit keeps the result in castImage_, and the delayed image steps pass over an empty
    // one.
    const auto& metadata = ChromecastPlayer::shared()->lastMediaMetaData();
    if (!metadata || metadata->images().empty()) return "";
    return metadata->images().front().url;
}

double screenHeight() { return ui::Screen::main()->bounds().height(); }
double screenWidth() { return ui::Screen::main()->bounds().width(); }

// Takes an absolute place and keeps x and size, so calling it again with the same value changes
// nothing, unlike moveDown.
void setTop(ui::View& view, double top) {
    auto frame = view.frame();
    view.setFrame({frame.x(), top, frame.width(), frame.height()});
}
// Shifts from the present centre, so repeated calls add up. A negative amount goes up, and a null
// view is passed over.
void moveDown(const std::shared_ptr<ui::View>& view, double by) {
    if (view) view->setCenter({view->center().x, view->center().y + by});
}
void setCenterY(ui::View& view, double y) { view.setCenter({view.center().x, y}); }

}  // namespace

// ---- Creation

std::shared_ptr<FullscreenPlayerOnDemandViewController> FullscreenPlayerOnDemandViewController::initWithMediaElement(
    std::shared_ptr<MediaElementDO> element, bool delayedDisplay) {
    base::SystemConsole::log("On demand launched");
    auto controller = ui::ViewController::make<FullscreenPlayerOnDemandViewController>();
    controller->mediaElement_ = std::move(element);
    // Read through the member, because the argument has been moved from by now. Without an element
    // both stay null and the title and date later come out empty.
    controller->currentImages_ = controller->mediaElement_ ? controller->mediaElement_->images() : nullptr;
    controller->displayDelayed_ = delayedDisplay;
    return controller;
}

// Builds on initWithMediaElement with the element stored in the download, so the rest of the class
// works the same way; offlineMediaObject_ then makes the image step read the picture from disk.
// The element is taken out before the item is moved.
std::shared_ptr<FullscreenPlayerOnDemandViewController>
FullscreenPlayerOnDemandViewController::initWithOfflineMediaObject(std::shared_ptr<OfflineMediaObject> item,
                                                                   bool delayedDisplay) {
    auto controller = initWithMediaElement(item ? item->mediaElement() : nullptr, delayedDisplay);
    controller->offlineMediaObject_ = std::move(item);
    return controller;
}

// The episode's mockMediaElement serves wherever the class expects an element, while podcast_
// marks the differences: no chapter button, no help text and a scroll area without a list page.
std::shared_ptr<FullscreenPlayerOnDemandViewController> FullscreenPlayerOnDemandViewController::initWithPodcast(
    std::shared_ptr<PodcastPlaybackObject> episode, bool delayedDisplay) {
    auto controller = initWithMediaElement(episode ? episode->mockMediaElement() : nullptr, delayedDisplay);
    controller->podcast_ = std::move(episode);
    return controller;
}

FullscreenPlayerOnDemandViewController::~FullscreenPlayerOnDemandViewController() {
    // The timers go first, so that none of them fires while the views are being taken apart.
    stopTimers();
    // The paging scroll view's pan goes home before the views go, so that it
    // never outlives the scroll view it drives.
    if (auto paging = pagingScrollView()) {
        paging->did_scroll = nullptr;
        paging->did_end_dragging = nullptr;
        paging->did_end_decelerating = nullptr;
        paging->addGestureRecognizer(paging->panGestureRecognizer());
    }
    if (scrubImageView_) scrubImageView_->removeFromSuperview();
    if (scrubScrollView_) scrubScrollView_->removeFromSuperview();
    if (airplayButton_) airplayButton_->removeFromSuperview();
    // The now-playing aggregation belongs to a loaded channel; with one
    // loaded it keeps running after this screen. At the process's end the
    // shared objects may be gone before this screen: then nothing is told.
    auto container = weakContainer_.lock();
    auto queue = weakPlayQueue_.lock();
    if (queue) {
        if (!container || !container->currentChannel()) queue->stopUpdates();
        queue->removeListener(this);
    }
    // Pairs with the registration in commonInit, which has not run if the view was never loaded;
    // the flag tells the two cases apart.
    if (container && playPauseRegistered_) container->removePlayPauseObserver(this);
}

// Goes into timer and scroll closures in place of a strong pointer, so that waiting work does not
// keep a closed screen alive. A closure whose lock fails does nothing.
std::weak_ptr<FullscreenPlayerOnDemandViewController> FullscreenPlayerOnDemandViewController::weakSelf() {
    return std::static_pointer_cast<FullscreenPlayerOnDemandViewController>(sharedFromThis());
}

// Null until setupScrubBar has made a bar, so callers have to test the result.
std::shared_ptr<BaseScrubBarView> FullscreenPlayerOnDemandViewController::scrubBar() const {
    return std::dynamic_pointer_cast<BaseScrubBarView>(scrubScrollView_);
}

// ---- Loading and appearing

void FullscreenPlayerOnDemandViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    layOutForTheScreen();
    playerContainer_ = PlayerContainer::shared();
    playerInterface_ = PlayerInterface::shared();
    // The destructor asks these weak links instead of calling shared(), which lets it tell whether
    // the objects still exist.
    weakContainer_ = playerContainer_;
    weakPlayQueue_ = PlayQueueManager::shared();
    hasDragged_ = false;
    if (auto button = openPlayListButton(); button && podcast_) button->setHidden(true);
    // A delayed screen starts without scrub bar and clock. They come back in
    // updateDisplayElements, which viewWillAppear calls when nothing is cast; with a cast session
    // the delay is passed over and the displays are built right here.
    if (displayDelayed_ && !casting()) {
        for (const std::shared_ptr<ui::View>& v :
             {playheadBar(), std::shared_ptr<ui::View>(length()), divider(), std::shared_ptr<ui::View>(timeAtPlayhead()),
              std::shared_ptr<ui::View>(scrubScrollView_)})
            if (v) v->setHidden(true);
    } else {
        updateDisplayElements();
    }
    closing_ = false;
    // VoiceOver activates the buttons themselves and needs them enabled, whereas plain touches are
    // matched to them by position in touchesBegan and touchesEnded.
    if (ui::Accessibility::isVoiceOverRunning()) {
        if (auto b = playPauseButton()) b->setUserInteractionEnabled(true);
        if (auto b = openPlayListButton()) b->setUserInteractionEnabled(true);
    }
    if (auto g = gradientView_.lock()) g->setHidden(true);
    viewDidLoadOrUpdate();
    if (auto s = subtitle()) s->setHidden(true);
    // The skips stay invisible until adjustSkipButtons, a tenth of a second later, has put them in
    // place and fades them in. Otherwise they would be seen jumping from where the interface file
    // has them.
    if (auto b = forward15Seconds()) b->setAlpha(0);
    if (auto b = back15Seconds()) b->setAlpha(0);
    later(0.1, &FullscreenPlayerOnDemandViewController::adjustSkipButtons);
    auto weak = weakSelf();
    // The subtitle was hidden above. After 2.5 seconds it is shown clear, moved 20 points further
    // down and faded in, whatever text the ticks have given it meanwhile.
    delayedWork_.push_back(base::Timer::singleShot(2.5, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->view()->setBackgroundColor(gfx::Color::black());
        auto label = self->subtitle();
        if (!label) return;
        label->setHidden(false);
        label->setAlpha(0);
        moveDown(label, 20);
        std::weak_ptr<YoxLabelRegular> weakLabel = label;
        ui::View::animate(0.3, [weakLabel] {
            if (auto l = weakLabel.lock()) l->setAlpha(1);
        });
    }));

    // Spreads the texts over taller screens in steps. At a height of 667 the title and date go
    // down by 80, the clock by 150 and the subtitle by (80 + 150) / 2 = 115; at 500 or less
    // nothing moves. The shifts are relative, so they must run once per loaded view, and before
    // fillCachedProperties measures the places.
    const auto h = static_cast<long>(screenHeight());
    const double upper = h > 700 ? 120 : h > 600 ? 80 : h > 500 ? 40 : 0;
    const double lower = h > 700 ? 220 : h > 600 ? 150 : h > 500 ? 80 : 0;
    moveDown(titleLabel(), upper);
    moveDown(datetime(), upper);
    moveDown(timeAtPlayhead(), lower);
    moveDown(divider(), lower);
    moveDown(length(), lower);
    moveDown(subtitle(), (upper + lower) / 2);

    if (auto help = helptext()) {
        help->setText(localized("fullscreenplayerondemand.helptext"));
        // A podcast episode has no chapter page to swipe up to.
        if (podcast_) help->setHidden(true);
        // openPlayList writes this key when the list is opened, so a screen loaded after that
        // comes without the hint and with the list button 7 points lower.
        if (!base::UserDefaults::standard()->objectForKey(kHelpTextHiddenKey).isAbsent()) {
            help->setHidden(true);
            moveDown(openPlayListButton(), 7);
        }
    }
    if (auto l = length()) l->setIsAccessibilityElement(false);
    // Moves the accessibility focus to the title after 0.2 seconds, later than the layout steps
    // that were set for 0.1.
    delayedWork_.push_back(base::Timer::singleShot(0.2, weak, [weak] {
        if (auto self = weak.lock())
            ui::Accessibility::post(ui::AccessibilityNotification::ScreenChanged, self->titleLabel());
    }));

    auto castButton = RootViewController::shared()->getCastButtonBase();
    if (castButton) {
        RootViewController::shared()->setCastButton(castButton, gfx::Color::whiteColor(), {50, 30});
        // A finger's square from the left edge it was given; the icon stays
        // its size in the middle.
        auto frame = castButton->frame();
        castButton->setFrame({frame.x(), frame.y(), std::max(frame.width(), 44.0), std::max(frame.height(), 44.0)});
        // Centred after the frame has grown, because added height moves the centre: with y 10,
        // going from 30 to 44 high takes it from 25 to 32.
        if (auto c = closeButton()) setCenterY(*castButton, c->center().y);
        view()->addSubview(castButton);
    }
}

void FullscreenPlayerOnDemandViewController::layOutForTheScreen() {
    // The interface file is drawn for one phone; the screen's own size
    // applies before anything is placed, so that what follows (the shifts
    // by the screen's height, the skips by its width) starts from it.
    view()->setFrame(ui::Screen::main()->bounds());
    const double w = screenWidth();
    // The picture in its own proportions (programme pictures are 16:9), with
    // the reflection right under it and the cast device's name on the
    // reflection's faint top.
    const double imageHeight = std::round(w * 9 / 16);
    // At a width of 375 the height is round(210.94) = 211: the picture fills 0 to 211, the
    // reflection 211 to 422, and the device's name starts at 217.
    for (const std::shared_ptr<ui::View>& v :
         {std::shared_ptr<ui::View>(imageView()), std::shared_ptr<ui::View>(gradientView_.lock())})
        if (v) v->setFrame({0, 0, w, imageHeight});
    if (auto v = reflectedImageView()) v->setFrame({0, imageHeight, w, imageHeight});
    if (auto v = castingTo()) setTop(*v, imageHeight + 6);
    // Dims the picture on the list page, where the compact player stands on it.
    if (auto image = imageView()) {
        // Starts clear and takes no touches; layOutForList raises its alpha with the scroll. As a
        // child with flexible width and height it follows the picture when that changes its
        // height.
        imageDimming_ = ui::View::make(image->bounds());
        imageDimming_->setBackgroundColor(gfx::Color::black());
        imageDimming_->setAlpha(0);
        imageDimming_->setUserInteractionEnabled(false);
        imageDimming_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
        image->addSubview(imageDimming_);
    }
    // The clock's halves either side of the divider (the length's text
    // starts with a blank, which makes up the rest of its gap).
    if (auto v = timeAtPlayhead()) {
        auto f = v->frame();
        v->setFrame({w / 2 - 7 - f.width(), f.y(), f.width(), f.height()});
    }
    if (auto v = length()) {
        auto f = v->frame();
        v->setFrame({w / 2 + 3, f.y(), f.width(), f.height()});
    }
    // Play/pause, the skips and the route button in one row under the scrub
    // bar, whose place the screen's height decides. (Play/pause is no
    // taller than the row: on the list page the chapter button's icon
    // stands right under it.)
    const double row = scrubScrollCenterY() + 20 + 10 + 22;
    // airplayPosition moves along with the buttons, because commonInit later gives its frame to
    // the route button.
    for (const std::shared_ptr<ui::View>& v :
         {std::shared_ptr<ui::View>(playPauseButton()), std::shared_ptr<ui::View>(back15Seconds()),
          std::shared_ptr<ui::View>(forward15Seconds()), airplayPosition()})
        if (v) setCenterY(*v, row);
    // Between the skips (whose centres the width decides) the play/pause
    // button takes the room they leave, at most its own size.
    if (auto play = playPauseButton(), back = back15Seconds(); play && back) {
        const double offset = w > 321 ? 50 : 40;
        const double side = std::min(play->frame().width(), 2 * offset - back->frame().width());
        const auto c = play->center();
        play->setFrame({c.x - side / 2, c.y - play->frame().height() / 2, side, play->frame().height()});
        play->setCenter({w / 2, c.y});
    }
}

void FullscreenPlayerOnDemandViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    ui::Screen::main()->setStatusBarStyle(ui::StatusBarStyle::LightContent);
    // While casting, the bar is rebuilt after a wait; otherwise it is cleared and rebuilt at once.
    // Both ways end in decorateWithMediaElement, which starts the tick again after
    // viewDidDisappear has stopped it.
    if (casting()) {
        ChromecastPlayer::shared()->seekToLocationSent();
        delayedScrubbarBuild();
    } else {
        clearScrubBar();
        updateDisplayElements();
    }
}

void FullscreenPlayerOnDemandViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    ui::Screen::main()->setStatusBarStyle(ui::StatusBarStyle::Default);
}

void FullscreenPlayerOnDemandViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Gone from the window by whatever road: nothing ticks for it any more.
    stopTimers();
}

void FullscreenPlayerOnDemandViewController::later(double delay, void (FullscreenPlayerOnDemandViewController::*step)()) {
    // Spent timers are dropped here, so the list does not grow with every refresh of the screen.
    std::erase_if(delayedWork_, [](const std::shared_ptr<base::Timer>& t) { return !t->isValid(); });
    auto weak = weakSelf();
    delayedWork_.push_back(base::Timer::singleShot(delay, weak, [weak, step] {
        if (auto self = weak.lock()) ((*self).*step)();
    }));
}

// May run repeatedly: close, viewDidDisappear and the destructor each call it. Clearing
// scrubBarWaitingSince_ as well gives the next setupScrubBar its full waiting time.
void FullscreenPlayerOnDemandViewController::stopTimers() {
    if (ticker_) ticker_->invalidate();
    ticker_.reset();
    for (auto& t : layerRedraws_) t->invalidate();
    layerRedraws_.clear();
    if (scrubBarRetry_) scrubBarRetry_->invalidate();
    scrubBarRetry_.reset();
    scrubBarWaitingSince_.reset();
    for (auto& t : delayedWork_) t->invalidate();
    delayedWork_.clear();
}

void FullscreenPlayerOnDemandViewController::delayedScrubbarBuild() {
    // Hides the old bar for two seconds and then builds a new one. The timer reads the views again
    // from self, because the scrub views may have been replaced in the meantime.
    for (const std::shared_ptr<ui::View>& v : {std::shared_ptr<ui::View>(scrubScrollView_),
                                               std::shared_ptr<ui::View>(scrubImageView_), playheadBar()})
        if (v) v->setHidden(true);
    auto weak = weakSelf();
    delayedWork_.push_back(base::Timer::singleShot(2.0, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        for (const std::shared_ptr<ui::View>& v : {std::shared_ptr<ui::View>(self->scrubScrollView_),
                                                   std::shared_ptr<ui::View>(self->scrubImageView_),
                                                   self->playheadBar()})
            if (v) v->setHidden(false);
        self->updateDisplayElements();
    }));
}

void FullscreenPlayerOnDemandViewController::updateDisplayElements() {
    // The bar is made first, because commonInit, reached through viewDidLoadOrUpdate, places it
    // and adds it to the view. Showing the views comes after that and ends the delayed display.
    setupScrubBar();
    if (isViewLoaded()) viewDidLoadOrUpdate();
    // With the list page open the new bar belongs at 135, the top that layOutForList ends on. Its
    // centre is then 155, which is what scrubScrollCenterY gives for that page.
    if (auto paging = pagingScrollView(); paging && paging->contentOffset().y != 0 && scrubScrollView_)
        setTop(*scrubScrollView_, 135);
    displayDelayed_ = false;
    for (const std::shared_ptr<ui::View>& v :
         {playheadBar(), std::shared_ptr<ui::View>(length()), divider(), std::shared_ptr<ui::View>(timeAtPlayhead()),
          std::shared_ptr<ui::View>(scrubScrollView_)})
        if (v) v->setHidden(false);
    if (isViewLoaded()) view()->setNeedsLayout();
}

void FullscreenPlayerOnDemandViewController::viewDidLoadOrUpdate() {
    // Runs at loading and again on refreshes, so what is added here has to bear repetition.
    // lengthShown_ is cleared so that the tick may fill in a length that is not known yet.
    commonInit();
    if (auto b = shareButton_.lock()) b->setHidden(true);
    lengthShown_ = false;
    currentDuration_ = whole(playerInterface_ ? playerInterface_->currentItemDuration() : 0);

    auto image = imageView();
    // The picture is asked for once, and not if the view already has one. The source is chosen
    // when the timer fires, so a cast session begun in that half second counts. Download and
    // podcast are tested before currentImages_, because they may carry an element with images of
    // its own that would otherwise be taken.
    if (!imageLoadScheduled_ && (!image || !image->image())) {
        imageLoadScheduled_ = true;
        auto weak = weakSelf();
        delayedWork_.push_back(base::Timer::singleShot(0.5, weak, [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (casting()) {
                if (!self->castImage_.empty()) self->setLiveImage(self->castImage_, false);
            } else if (self->offlineMediaObject_) {
                self->setLiveImage(self->offlineMediaObject_->fullImagePath().value_or(""), true);
            } else if (self->podcast_) {
                self->setLiveImage(self->podcast_->imageURLString().value_or(""), false);
            } else if (self->currentImages_) {
                auto largest = self->currentImages_->largestImage();
                self->setLiveImage(largest ? largest->imageUrl().value_or("") : "", false);
            }
        }));
    }
    // The screen confirms a running play; a pause sent here would cancel
    // the start that a new item is still waiting for.
    if (!casting() && playerInterface_ && playerInterface_->isPlaying()) play();
    decorateWithMediaElement();
    later(0.1, &FullscreenPlayerOnDemandViewController::updateDetailsView);
}

void FullscreenPlayerOnDemandViewController::commonInit() {
    castImage_ = castPlayerImage();
    previousStatusBarStyle_ = ui::Screen::main()->statusBarStyle();
    ui::Screen::main()->setStatusBarStyle(ui::StatusBarStyle::LightContent);
    // The frame comes before the centre: it puts the bar at the top with its full width, and the
    // centre then carries it to its place. setupScrubBar leaves a new bar without a superview, and
    // this is where it gets one.
    if (scrubScrollView_) {
        scrubScrollView_->setFrame({0, 0, screenWidth(), 40});
        setCenterY(*scrubScrollView_, scrubScrollCenterY());
        if (scrubScrollView_->superview() != view().get()) view()->addSubview(scrubScrollView_);
        if (auto bar = playheadBar()) setCenterY(*bar, scrubScrollView_->center().y);
    }
    // The playhead marker has to lie over the scrub bar, which may just have been added on top of
    // it. Half its width as corner radius rounds its ends.
    if (auto bar = playheadBar()) {
        bar->layer()->setCornerRadius(bar->frame().width() / 2);
        view()->bringSubviewToFront(bar.get());
    }
    if (auto button = openPlayListButton()) button->setCenter({screenWidth() / 2, button->center().y});
    // The method runs many times but registers one observer, and the destructor removes it under
    // the same flag. The call that follows sets the button's state at once instead of at the first
    // change.
    if (!playPauseRegistered_) {
        playPauseRegistered_ = true;
        auto weak = weakSelf();
        PlayerContainer::shared()->addPlayPauseObserver(this, [weak](const base::Notification& n) {
            if (auto self = weak.lock()) self->playPauseChanged(n);
        });
    }
    playPauseChanged(base::Notification{});
    // The route button is made on the first pass without a cast session. It takes over the frame
    // of the placeholder, which turns clear, and is hidden when a later pass finds a cast session.
    if (!airplayButton_ && !casting()) {
        airplayButton_ = ui::View::make<ui::VolumeView>();
        airplayButton_->setShowsVolumeSlider(false);
        airplayButton_->sizeToFit();
        airplayButton_->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin);
        if (auto place = airplayPosition()) {
            airplayButton_->setFrame(place->frame());
            view()->addSubview(airplayButton_);
            place->setAlpha(0);
            view()->bringSubviewToFront(place.get());
        } else {
            view()->addSubview(airplayButton_);
        }
        airplayButton_->setHidden(false);
    } else if (airplayButton_ && casting()) {
        airplayButton_->setHidden(true);
    }
    if (auto button = playPauseButton()) view()->bringSubviewToFront(button.get());
}

void FullscreenPlayerOnDemandViewController::decorateWithMediaElement() {
    // The tick starts even with a duration of 0, since it is the tick that asks again until the
    // length is known. For items under an hour the elapsed time is blank until the first tick
    // writes it.
    if (currentDuration_ >= 0) {
        if (auto l = length()) l->setText(YoxDateFormatter::formatTimeStringFromSeconds(currentDuration_));
        if (currentDuration_ < 3600)
            if (auto t = timeAtPlayhead()) t->setText("");
        startTicker();
    }
    if (auto t = titleLabel()) t->setText(mediaElement_ ? mediaElement_->title().value_or("") : "");
    if (auto d = datetime()) {
        auto text = mediaElement_ ? mediaElement_->episodeNumberOrDate() : std::nullopt;
        // The service writes the date with dots, the day's reader takes it
        // with dashes (as the other date texts turn it first).
        auto day = text ? YoxDateFormatter::dayOrDateIfOlder(replaceAll(*text, ".", "-")) : std::nullopt;
        d->setText(day.value_or(""));
        d->setAccessibilityLabel(day ? YoxDateFormatter::addMonthNameToDate(*day) : std::nullopt);
    }
    if (auto l = logo_.lock()) l->setHidden(true);
    if (auto bar = scrubBar()) bar->setScrubBarIsUpdating(false);
    // Comes last, so that while casting the receiver's title and subtitle win over those of the
    // element.
    setCCMetadata();
}

void FullscreenPlayerOnDemandViewController::adjustSkipButtons() {
    // At a width of 375 the centres land at 137.5 and 237.5, at 320 on 120 and 200.
    // layOutForTheScreen sizes the play button for the same offsets, so the two have to change
    // together.
    const double w = screenWidth();
    const double offset = w > 321 ? 50 : 40;
    auto forward = forward15Seconds();
    auto back = back15Seconds();
    if (forward) forward->setCenter({w / 2 + offset, forward->center().y});
    if (back) back->setCenter({w / 2 - offset, back->center().y});
    std::weak_ptr<ui::Button> f = forward, b = back;
    ui::View::animate(0.2, [f, b] {
        if (auto v = f.lock()) v->setAlpha(1);
        if (auto v = b.lock()) v->setAlpha(1);
    });
}

// Gives the centre of the scrub bar for the page now showing; commonInit, the tick and the scroll
// layouts ask here and so agree. The list page has 155, with the same 0.001 threshold as
// scrollViewDidScroll. Otherwise the height decides: 812 gives 539, 667 gives 466.9, and 480,
// counted as 450, gives 315. Before the panel exists the player page is assumed.
float FullscreenPlayerOnDemandViewController::scrubScrollCenterY() const {
    auto paging = pagingScrollView();
    if (paging && programDetails_ && programDetails_->frame().height() > 0 &&
        paging->contentOffset().y / programDetails_->frame().height() > 0.001)
        return 155;
    double h = screenHeight();
    if (h < 500) h = 450;
    return h > 700 ? 539.0f : static_cast<float>(h * 0.7);
}

// Before the view is loaded this just stores the element, and viewDidLoad picks it up. On a loaded
// view it rebuilds bar and texts, and the direct call to updateDetailsView replaces the former
// element's chapter panel without the usual wait of 0.1 seconds.
void FullscreenPlayerOnDemandViewController::setMediaElement(std::shared_ptr<MediaElementDO> element) {
    mediaElement_ = std::move(element);
    currentImages_ = mediaElement_ ? mediaElement_->images() : nullptr;
    if (!isViewLoaded()) return;
    clearScrubBar();
    updateDisplayElements();
    viewDidLoadOrUpdate();
    updateDetailsView();
}

// ---- Image and reflection

void FullscreenPlayerOnDemandViewController::setImagesFromCast(const std::string& url) {
    castImage_ = url;
    // The receiver's metadata names a picture on the network, never a file here.
    setLiveImage(url, false);
}

void FullscreenPlayerOnDemandViewController::setLiveImage(const std::string& url, bool fromDownloadFolder) {
    if (url.empty()) return;
    // The test takes in both http and https; anything else counts as a file path. An empty text, a
    // path from elsewhere or a file that cannot be decoded leaves the present picture standing.
    const bool isFile = url.rfind("http", 0) != 0;
    if (isFile) {
        // Only the downloaded item's own picture is read from disk.
        if (!fromDownloadFolder) return;
        auto decoded = gfx::Image::contentsOfFile(url);
        if (decoded.ok()) animateInLiveImage(decoded.image);
        return;
    }
    auto image = imageView();
    if (!image) return;
    auto weak = weakSelf();
    AsyncLoading::setImageWithURL(image, url, nullptr,
                                  [weak](const net::HttpRequest&, const std::optional<net::HttpResponse>&,
                                         const gfx::ImagePtr& loaded) {
                                      if (auto self = weak.lock(); self && loaded) self->animateInLiveImage(loaded);
                                  });
}

void FullscreenPlayerOnDemandViewController::animateInLiveImage(const std::shared_ptr<const gfx::Image>& image) {
    auto main = imageView();
    auto reflected = reflectedImageView();
    if (!main || !image) return;
    // Scaling y by -1 turns the picture upside down. The reflection keeps this as its resting
    // transform, so it is set again at the end of the entrance.
    const auto flip = gfx::AffineTransform::makeScale(1, -1);
    // The first picture zooms and fades in. Both views start clear, enlarged by 1.2 and a tenth of
    // the picture's height off their places: with 211 the picture is 21.1 higher and the
    // reflection 21.1 lower. The animation block moves them back by the same amount.
    if (!firstImageShown_) {
        firstImageShown_ = true;
        const double h = main->frame().height();
        moveDown(main, -h * 0.1);
        main->setTransform(gfx::AffineTransform::makeScale(1.2, 1.2));
        main->setAlpha(0);
        if (reflected) {
            moveDown(reflected, h * 0.1);
            reflected->setImage(image);
            reflected->setTransform(flip.concat(gfx::AffineTransform::makeScale(1.2, 1.2)));
            reflected->setAlpha(0);
        }
        if (auto g = gradientView_.lock()) g->setHidden(false);
        std::weak_ptr<ui::ImageView> m = main, r = reflected;
        ui::View::animate(0.5, [m, r, flip] {
            auto mv = m.lock();
            if (!mv) return;
            mv->setTransform(gfx::AffineTransform::identity());
            // Read after the transform is identity again, so that it matches the height the
            // starting shift was taken from; another value would leave the views beside their
            // places.
            const double height = mv->frame().height();
            moveDown(mv, height * 0.1);
            mv->setAlpha(1);
            if (auto rv = r.lock()) {
                rv->setTransform(flip);
                moveDown(rv, -height * 0.1);
                rv->setAlpha(1);
            }
        });
        ui::View::transition(main.get(), 0.5, ui::AnimationOptions::TransitionCrossDissolve,
                             [m, image] {
                                 if (auto mv = m.lock()) mv->setImage(image);
                             });
        return;
    }
    // Later pictures cross-fade where they are. The views are not shifted again, since the first
    // run has already brought them to rest.
    std::weak_ptr<ui::ImageView> m = main, r = reflected;
    ui::View::transition(main.get(), 0.5, ui::AnimationOptions::TransitionCrossDissolve, [m, image] {
        if (auto mv = m.lock()) mv->setImage(image);
    });
    if (reflected) {
        reflected->setTransform(flip);
        ui::View::transition(reflected.get(), 0.5, ui::AnimationOptions::TransitionCrossDissolve, [r, image] {
            if (auto rv = r.lock()) rv->setImage(image);
        });
    }
}

void FullscreenPlayerOnDemandViewController::setCCMetadata() {
    const auto& metadata = ChromecastPlayer::shared()->lastMediaMetaData();
    // Writes nothing unless an on-demand item plays on a receiver. The methods that fill the title
    // or subtitle call this afterwards, so that the receiver's texts have the last word.
    if (!casting() || !metadata || !PlayerInterface::shared()->isPlayingOnDemand()) return;
    if (auto t = titleLabel()) t->setText(metadata->string(cast::MediaMetadata::kTitleKey).value_or(""));
    if (auto s = subtitle()) s->setText(metadata->string(cast::MediaMetadata::kSubtitleKey).value_or(""));
    if (auto d = datetime()) d->setHidden(true);
}

// ---- Play, pause, skips and closing

void FullscreenPlayerOnDemandViewController::playPauseChanged(const base::Notification&) {
    // Ignores the notification and asks for the present state, which is why commonInit can call it
    // with an empty one.
    if (PlayerInterface::shared()->isPlaying()) enablePause();
    else enablePlay();
}

void FullscreenPlayerOnDemandViewController::playQueueUpdated(const base::Notification& notification) {
    // In the background the update is dropped but the listener stays registered, so a later one
    // can still arrive. In the foreground the listener is removed before the data are looked at,
    // so one update is handled per registration, a failed one included.
    if (inBackground()) return;
    PlayQueueManager::shared()->removeListener(this);
    if (BaseManager::isError(notification.userInfo)) {
        if (auto bar = scrubBar()) bar->updateScrubBar();
        return;
    }
    auto record = BaseManager::data(notification.userInfo).objectAs<PlayQueueDO>();
    if (!record) return;
    auto sub = subtitle();
    auto date = datetime();
    if (sub) sub->setText("");
    if (date) date->setText("");
    if (auto live = record->liveElement()) {
        const std::string title = live->title().value_or("");
        const std::string description = live->elementDescription().value_or("");
        if (sub) {
            // Music with description D and title T shows "D:" with T on the next line. Other
            // elements show "T, D", and without a description T stands alone.
            if (live->isMusic() && !description.empty()) sub->setText(format("%@:\n%@", {description, title}));
            else if (!description.empty()) sub->setText(format("%@, %@", {title, description}));
            else sub->setText(title);
        }
    }
    if (auto t = titleLabel()) {
        auto live = record->liveElement();
        t->setText(live && live->programTitle() ? *live->programTitle() : record->programTitle().value_or(""));
    }
    if (auto duration = record->durationString(); duration && date) {
        date->setText(*duration);
        date->setAccessibilityLabel(YoxDateFormatter::addMonthNameToDate(*duration));
    }
    const std::string url = record->imageUrl().value_or("");
    // The address is remembered when it is loaded, not when it is first seen, so one passed over
    // while casting is tried again at the next update. A download keeps its own picture.
    if (url != lastLiveImageURL_ && !offlineMediaObject_) {
        auto weak = weakSelf();
        delayedWork_.push_back(base::Timer::singleShot(0.5, weak, [weak, url] {
            auto self = weak.lock();
            if (!self) return;
            if (casting()) {
                if (!self->castImage_.empty()) self->setLiveImage(self->castImage_, false);
                return;
            }
            self->lastLiveImageURL_ = url;
            self->setLiveImage(url, false);
        }));
    }
    setCCMetadata();
    if (auto bar = scrubBar()) bar->updateScrubBar();
}

// A record without a live element still logs a line, with both texts empty.
void FullscreenPlayerOnDemandViewController::logData(const std::shared_ptr<PlayQueueDO>& record) {
    if (!record) return;
    auto live = record->liveElement();
    base::SystemConsole::log("  ==  " + (live ? live->programTitle().value_or("") : std::string()) + " - " +
                             (live ? live->title().value_or("") : std::string()));
}

void FullscreenPlayerOnDemandViewController::liveBuffer(ui::Control&) {
    PlayerContainer::shared()->goBackForLiveBuffer();
    updateTicker();
}

void FullscreenPlayerOnDemandViewController::playDirect(ui::Control&) {
    if (!PlayerInterface::shared()->isPlayingLive()) PlayerContainer::shared()->playLive();
}

void FullscreenPlayerOnDemandViewController::skipToOffset(int seconds) {
    // The direct tick after this, as after the other jumps, shows the new position without waiting
    // for the timer. While locationUpdateSentRecently holds, that call returns without touching
    // anything.
    PlayerContainer::shared()->playerController()->seekToDelta(static_cast<float>(seconds));
    updateTicker();
}

void FullscreenPlayerOnDemandViewController::playPause(ui::Control&) {
    if (PlayerInterface::shared()->isPlaying()) pause();
    else play();
}

void FullscreenPlayerOnDemandViewController::play() { PlayerInterface::shared()->play(); }
void FullscreenPlayerOnDemandViewController::pause() { PlayerInterface::shared()->pause(); }

// Changes the spoken label and leaves the image to updateTicker, which picks it through
// getPlayPauseForPlayer. enablePlay sets an image as well, which stands until the next tick.
void FullscreenPlayerOnDemandViewController::enablePause() {
    if (auto b = playPauseButton()) b->setAccessibilityLabel(std::string("Pause"));
}

void FullscreenPlayerOnDemandViewController::enablePlay() {
    auto b = playPauseButton();
    if (!b) return;
    b->setAccessibilityLabel(localized("fullscreenplayerchannel.playpausebutton.play.accessibility"));
    b->setImage(gfx::Image::named("icon_playFilled_dark.png"));
}

void FullscreenPlayerOnDemandViewController::skipForward(ui::Control&) {
    PlayerContainer::shared()->skipForward();
    updateTicker();
}

void FullscreenPlayerOnDemandViewController::skipBack(ui::Control&) {
    PlayerContainer::shared()->skipBack();
    updateTicker();
}

namespace {
// Measures in the button's own coordinates, so it does not matter where in the view tree the
// button sits. Points on the edge count as inside, and a null button is not hit.
bool touchedInside(const std::vector<std::shared_ptr<ui::Touch>>& touches, const std::shared_ptr<ui::Button>& button) {
    if (!button) return false;
    for (const auto& touch : touches) {
        const auto p = touch->locationInView(button.get());
        const auto b = button->bounds();
        if (p.x >= b.minX() && p.x <= b.maxX() && p.y >= b.minY() && p.y <= b.maxY()) return true;
    }
    return false;
}
}  // namespace

void FullscreenPlayerOnDemandViewController::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches) {
    auto play = playPauseButton();
    // The highlight doubles as memory: touchesEnded acts on a button that is still highlighted, so
    // a tap has to begin and end on the same one. Where the two overlap, play/pause takes the
    // touch.
    const bool onPlay = touchedInside(touches, play);
    if (onPlay) play->setHighlighted(true);
    if (auto list = openPlayListButton(); touchedInside(touches, list) && !onPlay) {
        list->setTransform(gfx::AffineTransform::makeScale(1.1, 1.1));
        list->setHighlighted(true);
    }
}

// The hidden test counts for podcasts: their list button is hidden, yet a touch on its area still
// highlights it. The reset at the end runs wherever the finger lifts, so a button does not stay
// enlarged after the finger has slid off.
void FullscreenPlayerOnDemandViewController::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches) {
    auto list = openPlayListButton();
    auto play = playPauseButton();
    // On the list page the list button's frame reaches up behind the
    // play/pause button (its icon shows below it): a tap on play/pause only
    // plays or pauses, one below it opens or closes the list.
    if (touchedInside(touches, play) && play->isHighlighted()) playPause(*play);
    else if (touchedInside(touches, list) && list->isHighlighted() && !list->isHidden()) openPlayList(*list);
    if (list) {
        list->setTransform(gfx::AffineTransform::identity());
        list->setHighlighted(false);
    }
    if (play) play->setHighlighted(false);
}

void FullscreenPlayerOnDemandViewController::recoverStatusBarStyle() {
    ui::Screen::main()->setStatusBarStyle(previousStatusBarStyle_);
}

void FullscreenPlayerOnDemandViewController::close(ui::Control&) {
    // Set first, because scroll events can still arrive while the screen goes away; with closing_
    // set they no longer lead into the pull-down layout.
    closing_ = true;
    recoverStatusBarStyle();
    stopTimers();
    RootViewController::shared()->prepareForFullExitFullScreen();
    if (auto* presenting = presentingViewController()) presenting->dismissViewControllerAnimated(true);
}

// ---- The scrub bar and its waveform

void FullscreenPlayerOnDemandViewController::setupScrubBar() {
    // Takes the old views out and builds a bar of 720 points per hour, so 1800 seconds give 360.
    // Without a finite duration above 0 there is no width to give it, and a retry is planned
    // instead; the negated comparison catches NaN too.
    const double d = PlayerInterface::shared()->currentItemDuration();
    if (scrubScrollView_) {
        if (scrubImageView_) scrubImageView_->removeFromSuperview();
        scrubScrollView_->removeFromSuperview();
    }
    if (!(d > 0) || !std::isfinite(d)) {
        scheduleScrubBarRetry();
        return;
    }
    if (scrubBarRetry_) scrubBarRetry_->invalidate();
    scrubBarRetry_.reset();
    scrubBarWaitingSince_.reset();
    waveformWidth_ = static_cast<float>(d / 3600.0 * 720.0);
    // waveformWidth_ has to be set before this call, which sizes the image by it. The finished bar
    // is not added to the view here; commonInit does that, so a caller has to reach it afterwards.
    scrubImageView_ = makeWaveformUIImageViewFromMediaElement(0, 0);
    waveformWidth_ = static_cast<float>(scrubImageView_->frame().width());
    auto bar = OnDemandScrubBarView::viewWithImage(scrubImageView_);
    bar->setAccessibilityIdentifier("scrubBar");
    bar->setScrubLocation(0);
    bar->setScrubBarIsUpdating(false);
    scrubScrollView_ = bar;
}

void FullscreenPlayerOnDemandViewController::scheduleScrubBarRetry() {
    // One retry waits at a time, and the waiting ends after a while: a
    // duration that never comes costs nothing further.
    if (scrubBarRetry_ && scrubBarRetry_->isValid()) return;
    const auto now = base::Date::now();
    // The first failed try starts the clock and later ones are measured against it. Giving up
    // clears it, so that a new call from elsewhere begins a fresh wait.
    if (!scrubBarWaitingSince_) scrubBarWaitingSince_ = now;
    if (now.timeIntervalSince(*scrubBarWaitingSince_) >= kScrubBarRetryLimit) {
        scrubBarWaitingSince_.reset();
        scrubBarRetry_.reset();
        return;
    }
    auto weak = weakSelf();
    scrubBarRetry_ = base::Timer::singleShot(kScrubBarRetryInterval, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the new try, so that the check for a waiting retry cannot keep
        // setupScrubBar from planning the next one. commonInit then places the bar if there is
        // one.
        self->scrubBarRetry_.reset();
        self->setupScrubBar();
        if (self->scrubScrollView_ && self->isViewLoaded()) self->commonInit();
    });
}

std::shared_ptr<ui::ImageView> FullscreenPlayerOnDemandViewController::makeWaveformUIImageViewFromMediaElement(
    float playHead, float buffered) {
    // The image view has its full width even if the generator returns no layer, so the bar keeps
    // the right length to scroll over and is merely blank.
    auto image = ui::View::make<ui::ImageView>(gfx::Rect(0, 0, waveformWidth_, 40));
    auto layer = WaveformLayerGenerator::layerForMediaElement(
        mediaElement_, static_cast<std::int32_t>(playHead), static_cast<std::int32_t>(buffered),
        static_cast<float>(PlayerInterface::shared()->currentItemDuration()));
    if (layer) {
        layer->setBackgroundColor(gfx::Color::clear());
        image->layer()->addSublayer(layer);
    }
    return image;
}

void FullscreenPlayerOnDemandViewController::clearScrubBar() { FullscreenScrubBar::clear(scrubScrollView_, scrubImageView_); }

void FullscreenPlayerOnDemandViewController::updateScrubLayer() {
    if (scrubScrollView_ && !scrubScrollView_->superview() && isViewLoaded()) view()->addSubview(scrubScrollView_);
    if (!RootViewController::shared()->isFullscreenPlayerOpen()) return;
    const std::int64_t p = whole(PlayerInterface::shared()->progressFromZeroInSeconds());
    // While casting, the buffered part is passed as 0 and the step check below is not reached, so
    // each call redraws.
    if (casting()) {
        updateScrubWaveformPlayHeadAtSeconds(static_cast<std::int32_t>(p), 0);
        return;
    }
    const std::int64_t a = whole(PlayerContainer::shared()->playerController()->availableOnDemandDuration());
    // Redraws when the loaded part enters a new ten seconds or the position a new two. From 62 to
    // 63 seconds p / 2 stays 31 and nothing is drawn; at 64 it is 32. With 125 seconds available
    // and 64 played, 61 go in as buffered.
    if (a / 10 == lastLoadedTens_ && p / 2 == lastProgressSteps_) return;
    lastLoadedTens_ = a / 10;
    lastProgressSteps_ = p / 2;
    updateScrubWaveformPlayHeadAtSeconds(static_cast<std::int32_t>(p), static_cast<std::int32_t>(a - p));
}

void FullscreenPlayerOnDemandViewController::updateScrubWaveformPlayHeadAtSeconds(std::int32_t playHead,
                                                                                 std::int32_t buffered) {
    if (!scrubImageView_) return;
    // The loop runs over its own copy of the list, so taking layers out does not disturb it. They
    // go before the new one is added, which leaves one waveform at a time instead of a growing
    // pile.
    auto sublayers = scrubImageView_->layer()->sublayers();
    for (auto& layer : sublayers) layer->removeFromSuperlayer();
    auto layer = WaveformLayerGenerator::layerForMediaElement(mediaElement_, playHead + 15, buffered,
                                                              static_cast<float>(
                                                                  PlayerInterface::shared()->currentItemDuration()));
    if (layer) {
        layer->setBackgroundColor(gfx::Color::clear());
        scrubImageView_->layer()->addSublayer(layer);
    }
}

// ---- The clock

void FullscreenPlayerOnDemandViewController::startTicker() {
    // decorateWithMediaElement comes here on every refresh, so the former ticker has to end first;
    // otherwise several would tick side by side.
    if (ticker_) ticker_->invalidate();
    auto weak = weakSelf();
    ticker_ = base::Timer::repeating(kTickInterval, weak, [weak] {
        if (auto self = weak.lock()) self->updateTicker();
    });
}

void FullscreenPlayerOnDemandViewController::updateTicker() {
    // Skips the whole tick in the background and while a location sent to the receiver is still
    // recent, so clock, texts and bar stay as they were.
    if (inBackground() || ChromecastPlayer::shared()->locationUpdateSentRecently()) return;
    const auto& facade = PlayerInterface::shared();
    if (auto label = castingTo()) {
        const std::string name = castDeviceName();
        label->setText(name.empty() ? "" : format("%@ %@", {localized("fullscreenplayer.castingTo"), name}));
        label->setTextAlignment(gfx::TextAlignment::Center);
    }
    const double p = facade->progressFromZeroInSeconds();
    // The place is asked for again on each tick, so the bar follows the page that is showing and
    // its width follows the view. The marker takes over the bar's centre.
    if (scrubScrollView_) {
        auto frame = scrubScrollView_->frame();
        scrubScrollView_->setFrame({frame.x(), frame.y(), view()->frame().width(), 40});
        setCenterY(*scrubScrollView_, scrubScrollCenterY());
        if (auto bar = playheadBar()) setCenterY(*bar, scrubScrollView_->center().y);
    }
    // Asks again while the length is not shown and is under a minute. Starting from 0, a tick that
    // gets 1800 writes the length and sets lengthShown_, and the asking ends until the next
    // refresh clears the flag.
    if (!lengthShown_ && currentDuration_ <= 59) {
        currentDuration_ = whole(facade->currentItemDuration());
        if (currentDuration_ >= 1) {
            if (auto l = length()) l->setText(YoxDateFormatter::formatTimeStringFromSeconds(currentDuration_));
            lengthShown_ = true;
        }
    }
    auto time = timeAtPlayhead();
    if (time) time->setHidden(true);
    // The position has reached the end, so the button is labelled for playing. The same happens
    // while position and duration are both still 0.
    if (whole(p) == currentDuration_) enablePlay();
    // setProgressText has just written a dragged position. This tick skips the clock text and
    // chapter title once and clears the flag, and the next one follows the player again.
    if (hasDragged_) {
        hasDragged_ = false;
    } else {
        if (time) {
            time->setText(YoxDateFormatter::formatTimeStringFromSeconds(whole(p)));
            setPlayheadAccessibilityString();
            time->setHidden(displayDelayed_);
        }
        updateOndemandIndexPointInfo();
    }
    updateScrubLayer();
    // Two further redraws follow within about a third of a second after each tick. Those left over
    // from the tick before are cancelled first, so that they cannot pile up; unless casting,
    // updateScrubLayer returns early when no step has passed.
    for (auto& t : layerRedraws_) t->invalidate();
    layerRedraws_.clear();
    auto weak = weakSelf();
    for (double delay : {0.14985, 0.30015})
        layerRedraws_.push_back(base::Timer::singleShot(delay, weak, [weak] {
            if (auto self = weak.lock()) self->updateScrubLayer();
        }));
    if (auto bar = scrubBar()) {
        bar->setHidden(false);
        if (!ChromecastPlayer::shared()->locationUpdateSentRecently()) bar->updateScrubBar();
    }
    if (auto button = playPauseButton()) {
        const bool active = PlayerContainer::shared()->isPlayingProgramId(facade->currentProgramId());
        button->setImage(facade->getPlayPauseForPlayer(nullptr, true, active, true));
    }
}

void FullscreenPlayerOnDemandViewController::updateOndemandIndexPointInfo() {
    auto label = subtitle();
    if (!label) return;
    // Cleared first, so that the last chapter's title goes away when no titled index point is
    // found for the position.
    label->setText("");
    auto point = mediaElement_
                     ? mediaElement_->indexPointForOffset(whole(PlayerInterface::shared()->progressFromZeroInSeconds()))
                     : nullptr;
    if (point && point->title()) label->setText(*point->title());
    setCCMetadata();
}

void FullscreenPlayerOnDemandViewController::setProgressText(float ratio) {
    if (ChromecastPlayer::shared()->locationUpdateSentRecently()) return;
    const double duration = static_cast<double>(currentDuration_);
    // Keeps the dragged position inside the item: with 1800 seconds a ratio of 0.25 gives 450,
    // -0.1 gives 0 and 1.2 gives 1800.
    const double seconds = std::min(duration, std::max(duration * ratio, 0.0));
    const std::int64_t s = whole(seconds);
    if (auto label = timeAtPlayhead()) label->setText(YoxDateFormatter::formatTimeStringFromSeconds(s));
    setPlayheadAccessibilityString();
    hasDragged_ = true;
    auto label = subtitle();
    if (!label) return;
    const std::string before = label->text();
    label->setText("");
    auto point = mediaElement_ ? mediaElement_->indexPointForOffset(s) : nullptr;
    if (point && point->title()) label->setText(*point->title());
    setCCMetadata();
    // Compared after setCCMetadata, which may have put its own text back. Fading on a change alone
    // keeps the subtitle still while the finger stays within one chapter.
    if (label->text() != before) {
        label->setAlpha(0);
        std::weak_ptr<YoxLabelRegular> weakLabel = label;
        ui::View::animate(0.3, [weakLabel] {
            if (auto l = weakLabel.lock()) l->setAlpha(1);
        });
    }
}

void FullscreenPlayerOnDemandViewController::setPlayheadAccessibilityString() {
    auto time = timeAtPlayhead();
    if (!time) return;
    // Works from the texts in the labels, so callers have to set the time first. An elapsed
    // "15:00" turns into "15 minutter" and "15:30" stays as it is, while a length of "45:30"
    // becomes "45 30".
    const std::string elapsed = replaceAll(time->text(), ":00", " minutter");
    const std::string total = replaceAll(length() ? length()->text() : "", ":", " ");
    time->setAccessibilityLabel(format(localized("fullscreenplayerondemand.playhead"), {elapsed, total}));
}

// ---- The list page

void FullscreenPlayerOnDemandViewController::updateDetailsView() {
    auto paging = pagingScrollView();
    if (!paging || !isViewLoaded()) return;
    // On the player page the scroll view lies at the back with interaction off, so its pan is
    // attached to the whole view and still catches the swipe. The destructor gives it back.
    view()->addGestureRecognizer(paging->panGestureRecognizer());
    // One panel and one table on the second page. Every layout asks for the
    // page again; the panel of the element shown stays (with its scroll
    // position and refresh loop), another element gets a new one.
    const bool keep = indexPointsVC_ && indexPointsVC_->mediaElement() == mediaElement_ && programDetails_ &&
                      programDetails_->superview() == paging.get();
    if (!keep) {
        if (programDetails_) programDetails_->removeFromSuperview();
        indexPointsVC_ = FullPlayerIndexPointsViewController::initWithPressBlock(
            [](const std::shared_ptr<ShortIndexPointDO>&, const std::shared_ptr<MediaElementDO>&) {}, mediaElement_);
        paging->setUserInteractionEnabled(false);
        programDetails_ = indexPointsVC_->tableView();
    }
    // The panel lies one page down and is as high as the visible page, which lets
    // scrollViewDidScroll take the offset divided by its height as the share of the way to the
    // list.
    const double h = paging->frame().height();
    programDetails_->setFrame({0, h, paging->frame().width(), h});
    paging->addSubview(programDetails_);
    auto weak = weakSelf();
    paging->did_scroll = [weak](ui::ScrollView& scroll) {
        if (auto self = weak.lock()) self->scrollViewDidScroll(scroll);
    };
    paging->did_end_dragging = [weak](ui::ScrollView& scroll, bool decelerate) {
        if (auto self = weak.lock()) self->scrollViewDidEndDragging(scroll, decelerate);
    };
    paging->did_end_decelerating = [weak](ui::ScrollView& scroll) {
        if (auto self = weak.lock()) self->scrollViewDidEndDecelerating(scroll);
    };
    // With a page of 600 the area is 1200 high and scrolls by one page. A podcast gets 601, just
    // more than the page, so there is no list page to reach. A width of 1 leaves nothing to scroll
    // sideways.
    paging->setContentSize({1, podcast_ ? h + 1 : 2 * h});
    // The new panel takes the page as it stands (the list may be showing).
    scrollViewDidScroll(*paging);
}

// Gives 0 both before anything is measured and for a missing key. openPlayList relies on that to
// see that scrubY still has to be worked out.
float FullscreenPlayerOnDemandViewController::cached(const char* key) const {
    if (!cachedProperties_) return 0;
    auto it = cachedProperties_->find(key);
    return it == cachedProperties_->end() ? 0 : it->second;
}

void FullscreenPlayerOnDemandViewController::fillCachedProperties() {
    // Measures the resting places that both scroll layouts start from. It has to run with the
    // player page at rest; measured in the middle of a scroll, the moved places would become the
    // new starting points. scrubY is left out while there is no bar with a top above 0.
    std::map<std::string, float> values;
    auto top = [](const std::shared_ptr<ui::View>& v) { return v ? static_cast<float>(v->frame().minY()) : 0.0f; };
    if (auto v = imageView()) values["imageViewHeight"] = static_cast<float>(v->frame().height());
    values["titleLabelY"] = top(titleLabel());
    values["titleY"] = top(titleLabel());
    values["timeAtPlayheadMinY"] = top(timeAtPlayhead());
    values["dividerMinY"] = top(divider());
    if (scrubScrollView_ && scrubScrollView_->frame().minY() > 0)
        values["scrubY"] = static_cast<float>(scrubScrollView_->frame().minY());
    values["sharebuttonY"] = top(shareButton_.lock());
    values["playpausebuttonY"] = top(playPauseButton());
    values["playListButtonY"] = top(openPlayListButton());
    cachedProperties_ = std::move(values);
}

// Passes over the time before updateDetailsView has made the panel. Scrolling and openPlayList
// call it, so that the panel's updates go with the list page being shown.
void FullscreenPlayerOnDemandViewController::setPanelUpdates(bool showing) {
    if (indexPointsVC_) indexPointsVC_->setPerformUpdates(showing);
}

void FullscreenPlayerOnDemandViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    const double H = scrollView.frame().height();
    // Past the end of the page the panel's top becomes y itself, so it stands still on the screen
    // while the scroll overshoots: with H 600 and y 640 the top is 640. Otherwise it rests one
    // page down.
    if (programDetails_) setTop(*programDetails_, y > H ? scrollView.frame().height() + y - H : H);
    if (!cachedProperties_) fillCachedProperties();
    // Pulling down counts 150 points as the full way, so a y of -75 gives 0.5. Towards the list
    // the full way is one page, so 300 of 600 gives 0.5 as well.
    if (y < 0 && !closing_) layOutForPullDown(static_cast<float>(y / -150.0));
    else {
        const double pageHeight = programDetails_ ? programDetails_->frame().height() : H;
        const float r = pageHeight > 0 ? static_cast<float>(y / pageHeight) : 0.0f;
        layOutForList(r);
        // Above the threshold the list comes to the front and takes touches. Below it the scroll
        // view goes behind the player's controls, which it would otherwise cover.
        if (r > 0.001) {
            view()->bringSubviewToFront(&scrollView);
            scrollView.setUserInteractionEnabled(true);
            setPanelUpdates(true);
        } else {
            view()->sendSubviewToBack(&scrollView);
            scrollView.setUserInteractionEnabled(false);
            setPanelUpdates(false);
        }
    }
}

void FullscreenPlayerOnDemandViewController::layOutForList(float r) {
    using P = PropertyChangeHelper;
    // r runs from 0 on the player page to 1 on the list page, and the calls below name the value
    // at either end. On a straight line a picture 211 high is 230.5 at half way and 250 at the
    // end.
    const float imageHeight = cached("imageViewHeight");
    // Undoes the fading of a pull-down, which works on these same views. castingTo gets its own
    // alpha for this page further down.
    for (const std::shared_ptr<ui::View>& v :
         {std::shared_ptr<ui::View>(scrubScrollView_), playheadBar(), std::shared_ptr<ui::View>(timeAtPlayhead()),
          std::shared_ptr<ui::View>(length()), divider(), std::shared_ptr<ui::View>(castingTo())})
        if (v) v->setAlpha(1);
    if (auto v = imageView()) P::changeProperty(P::FrameHeight, *v, imageHeight, 250, r);
    if (auto v = reflectedImageView()) {
        P::changeProperty(P::FrameHeight, *v, imageHeight, 250, r);
        P::changeProperty(P::FrameTop, *v, imageHeight, 250, r);
    }
    if (auto v = titleLabel()) P::changeProperty(P::FrameTop, *v, cached("titleLabelY"), 33, r, P::EaseOut);
    if (auto v = timeAtPlayhead()) P::changeProperty(P::FrameTop, *v, cached("timeAtPlayheadMinY"), 87, r, P::EaseOut);
    // Starts from the elapsed time's place and ends on the same 87, so the two halves of the clock
    // stay on one line.
    if (auto v = length()) P::changeProperty(P::FrameTop, *v, cached("timeAtPlayheadMinY"), 87, r, P::EaseOut);
    if (auto v = divider()) P::changeProperty(P::FrameTop, *v, cached("dividerMinY"), 88, r, P::EaseOut);
    if (scrubScrollView_) P::changeProperty(P::FrameTop, *scrubScrollView_, cached("scrubY"), 135, r, P::EaseOut);
    if (auto v = shareButton_.lock()) P::changeProperty(P::FrameTop, *v, cached("sharebuttonY"), 195, r, P::EaseOut);
    if (auto v = playPauseButton()) P::changeProperty(P::FrameTop, *v, cached("playpausebuttonY"), 180, r, P::EaseOut);
    if (auto v = openPlayListButton()) P::changeProperty(P::FrameTop, *v, cached("playListButtonY"), 195, r);
    // scrubScrollCenterY jumps to 155 as soon as the scroll passes its threshold, while the bar is
    // still on its way up. The larger value follows the bar: with its centre at 300 the marker is
    // at 300 too, and both end at 155.
    if (auto v = playheadBar())
        setCenterY(*v, std::max<double>(scrubScrollCenterY(), scrubScrollView_ ? scrubScrollView_->center().y : 0));
    // End values far outside 0 to 1 set how early a view is gone. On a straight line from 1 to -4
    // the alpha reaches 0 at r = 0.2, to -8 at about 0.11 and to -20 at about 0.05. Going from 0
    // to 17, airplayPosition is fully visible at about 0.06.
    if (auto v = castingTo()) P::changeProperty(P::Alpha, *v, 1, -4, r);
    if (auto v = datetime()) P::changeProperty(P::Alpha, *v, 1, -4, r);
    if (auto v = subtitle()) P::changeProperty(P::Alpha, *v, 1, -6, r);
    if (auto v = back15Seconds()) P::changeProperty(P::Alpha, *v, 1, -8, r);
    if (auto v = forward15Seconds()) P::changeProperty(P::Alpha, *v, 1, -8, r);
    if (auto v = airplayPosition()) P::changeProperty(P::Alpha, *v, 0, 17, r);
    if (auto v = helptext()) P::changeProperty(P::Alpha, *v, 1, -20, r);
    if (imageDimming_) P::changeProperty(P::Alpha, *imageDimming_, 0, kListPageImageDimming, r);
}

void FullscreenPlayerOnDemandViewController::layOutForPullDown(float r) {
    using P = PropertyChangeHelper;
    // r is 1 after 150 points of pulling and grows beyond that with a longer pull. At 1 the
    // picture and its reflection are 50 points higher in size, and the title and buttons have sunk
    // by 100.
    const float imageHeight = cached("imageViewHeight");
    if (auto v = imageView()) P::changeProperty(P::FrameHeight, *v, imageHeight, imageHeight + 50, r);
    if (auto v = reflectedImageView()) {
        P::changeProperty(P::FrameHeight, *v, imageHeight, imageHeight + 50, r);
        P::changeProperty(P::FrameTop, *v, imageHeight, imageHeight + 50, r);
    }
    const float share = cached("sharebuttonY"), play = cached("playpausebuttonY");
    const float title = cached("titleY"), list = cached("playListButtonY");
    if (auto v = shareButton_.lock()) P::changeProperty(P::FrameTop, *v, share, share + 100, r, P::EaseOut);
    if (auto v = playPauseButton()) P::changeProperty(P::FrameTop, *v, play, play + 100, r, P::EaseOut);
    if (auto v = titleLabel()) P::changeProperty(P::FrameTop, *v, title, title + 100, r);
    if (auto v = openPlayListButton()) P::changeProperty(P::FrameTop, *v, list, list + 100, r);
    // Bar and clock do not sink with the rest but fade below. Their resting tops are set again,
    // because the list layout may have left them elsewhere.
    if (scrubScrollView_) setTop(*scrubScrollView_, cached("scrubY"));
    if (auto v = playheadBar())
        setCenterY(*v, std::max<double>(scrubScrollCenterY(), scrubScrollView_ ? scrubScrollView_->center().y : 0));
    if (auto v = timeAtPlayhead()) setTop(*v, cached("timeAtPlayheadMinY"));
    if (auto v = length()) setTop(*v, cached("timeAtPlayheadMinY"));
    if (auto v = divider()) setTop(*v, cached("dividerMinY"));
    if (auto v = castingTo()) P::changeProperty(P::Alpha, *v, 1, -8, r);
    if (auto v = datetime()) P::changeProperty(P::Alpha, *v, 1, -8, r);
    // On a straight line from 1 to -3 these are gone at r = 0.25, which is after 37.5 points of
    // pulling.
    for (const std::shared_ptr<ui::View>& v :
         {std::shared_ptr<ui::View>(subtitle()), std::shared_ptr<ui::View>(back15Seconds()),
          std::shared_ptr<ui::View>(forward15Seconds()), playheadBar(), std::shared_ptr<ui::View>(scrubScrollView_),
          std::shared_ptr<ui::View>(timeAtPlayhead()), std::shared_ptr<ui::View>(length()), divider()})
        if (v) P::changeProperty(P::Alpha, *v, 1, -3, r);
    if (auto v = airplayPosition()) P::changeProperty(P::Alpha, *v, 0, 4, r);
    // The close button grows with the pull: 1.25 times its size at 75 points and 1.5 times at 150.
    if (auto v = closeButton()) v->setTransform(gfx::AffineTransform::makeScale(1 + 0.5 * r, 1 + 0.5 * r));
}

void FullscreenPlayerOnDemandViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    // Closes if the finger is still moving down as it lifts and the pull is more than 80 points
    // deep; exactly 80 is not enough. Moving back up before letting go keeps the player open.
    const auto velocity = scrollView.panGestureRecognizer()->velocityInView(&scrollView);
    if (velocity.y > 0 && scrollView.contentOffset().y < -80)
        if (auto c = closeButton()) close(*c);
}

void FullscreenPlayerOnDemandViewController::scrollViewDidEndDecelerating(ui::ScrollView&) {
    // A touch that turns into a scroll may not reach touchesEnded, so the highlight and the
    // enlargement from touchesBegan are undone here as well.
    if (auto list = openPlayListButton()) {
        list->setTransform(gfx::AffineTransform::identity());
        list->setHighlighted(false);
    }
    if (auto play = playPauseButton()) play->setHighlighted(false);
}

void FullscreenPlayerOnDemandViewController::openPlayList(ui::Control&) {
    auto paging = pagingScrollView();
    if (!paging) return;
    if (!cachedProperties_) fillCachedProperties();
    const std::string programId = PlayerInterface::shared()->currentProgramId().value_or("");
    // The offset decides which way the button works: exactly 0 opens the list, anything else
    // counts as open and goes back to the player.
    if (paging->contentOffset().y == 0) {
        // scrubY has to be known before the scroll starts, because layOutForList moves the bar
        // from that value. The bar is put on its centre and its top is stored; without a bar the
        // top is taken as 20, half the bar's height, above the centre.
        if (cached("scrubY") == 0) {
            const float c = scrubScrollCenterY();
            if (scrubScrollView_) setCenterY(*scrubScrollView_, c);
            if (auto bar = playheadBar()) setCenterY(*bar, c);
            (*cachedProperties_)["scrubY"] =
                scrubScrollView_ ? static_cast<float>(scrubScrollView_->frame().minY()) : c - 20;
        }
        base::UserDefaults::standard()->setInteger(1, kHelpTextHiddenKey);
        paging->setContentOffset({0, paging->frame().height()}, true);
        setPanelUpdates(true);
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::ON_DEMAND_PLAYER(),
                                                        TrackerActions::PLAYLIST_OPEN(), programId);
    } else {
        // The list is showing, so scrubScrollCenterY would answer 155 here, and the player page's
        // value is worked out directly instead. 519 is that page's 539 less half the bar's height
        // of 40, and a screen 667 high gives 446.9.
        if (cached("scrubY") == 0) {
            double h = screenHeight();
            if (h < 500) h = 450;
            (*cachedProperties_)["scrubY"] = h > 700 ? 519.0f : static_cast<float>(h * 0.7 - 20);
        }
        paging->setContentOffset({0, 0}, true);
        setPanelUpdates(false);
        CommonTracker::shared()->trackEventWithCategory(TrackerCategories::ON_DEMAND_PLAYER(),
                                                        TrackerActions::PLAYLIST_CLOSE(), programId);
    }
}

}  // namespace radio
