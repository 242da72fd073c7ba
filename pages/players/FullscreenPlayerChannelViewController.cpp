/*
 * Runs the full-screen live player: it places the nib's views for the screen, shows the programme
 * on air and keeps clock, waveform and scrub bar moving. updateDisplayElements starts the ticker,
 * builds the bar and applies the channel; from then on updateTicker reads the position from the
 * shared player objects at each turn. Play queue posts and scrubbing bring new texts and pictures,
 * and the paging view's offset drives the change between player page and list page. After a seek
 * has been sent to the cast receiver, several of these updates are held back for a while. Delayed
 * work captures the controller weakly.
 */
#include "pages/players/FullscreenPlayerChannelViewController.h"

#include "pages/players/BufferInfoViewController.h"
#include "pages/players/ChannelScrubBarView.h"
#include "pages/players/FullPlayerLiveElementsViewController.h"
#include "pages/players/FullscreenPlayerBackgroundProvider.h"
#include "pages/players/FullscreenScrubBar.h"
#include "pages/players/WaveformLayerGenerator.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "shell/RootViewController.h"
#include "uikit/AsyncLoading.h"
#include "uikit/EasyAdding.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/PropertyChangeHelper.h"
#include "uikit/SimpleAttributed.h"
#include "uikit/YoxColors.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxLogos.h"

#include "core/ChannelDO.h"
#include "core/EpgEntryDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/IllustrationDO.h"
#include "core/LiveElementDO.h"
#include "core/PlayQueueDO.h"
#include "core/RuntimeSettings.h"
#include "core/WebImageDO.h"
#include "core/YoxDateFormatter.h"
#include "services/BaseManager.h"
#include "services/PlayQueueManager.h"

#include "base/Bundle.h"
#include "base/DateFormatter.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"
#include "cast/CastButton.h"
#include "cast/CastSession.h"
#include "cast/Device.h"
#include "cast/MediaMetadata.h"
#include "gfx/ImageContext.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace radio {

// The strings are the names the interface file connects to, so one changed here must be changed
// there too. The casts pick the overloads that take the control, since methods such as playPause
// and close also exist without an argument.
UI_DEFINE_CONTROLLER_CLASS(FullscreenPlayerChannelViewController, ui::ViewController,
    using C = FullscreenPlayerChannelViewController;
    using Action = void (C::*)(ui::Control&);
    cls.connections()
        .outlet("titleLabel", &C::titleLabel_)
        .outlet("subtitle", &C::subtitle_)
        .outlet("imageView", &C::imageView_)
        .outlet("reflectedImageView", &C::reflectedImageView_)
        .outlet("castingTo", &C::castingTo_)
        .outlet("helptext", &C::helptext_)
        .outlet("liveBufferButton", &C::liveBufferButton_)
        .outlet("openPlayListButton", &C::openPlayListButton_)
        .outlet("logo", &C::logo_)
        .outlet("pagingScrollView", &C::pagingScrollView_)
        .outlet("gradientView", &C::gradientView_)
        .outlet("datetime", &C::datetime_)
        .outlet("timeAtPlayhead", &C::timeAtPlayhead_)
        .outlet("playPauseButton", &C::playPauseButton_)
        .outlet("shareButton", &C::shareButton_)
        .outlet("back15Seconds", &C::back15Seconds_)
        .outlet("forward15Seconds", &C::forward15Seconds_)
        .outlet("close", &C::close_)
        .outlet("playheadBar", &C::playheadBar_)
        .outlet("debug", &C::debug_)
        .outlet("airplayPosition", &C::airplayPosition_)
        .outlet("playDirectButton", &C::playDirectButton_)
        .outlet("bandShade", &C::bandShade_)
        .action("close:", static_cast<Action>(&C::close))
        .action("playPause:", static_cast<Action>(&C::playPause))
        .action("skipForward:", static_cast<Action>(&C::skipForward))
        .action("skipBack:", static_cast<Action>(&C::skipBack))
        .action("liveBuffer:", static_cast<Action>(&C::liveBuffer))
        .action("playDirect:", static_cast<Action>(&C::playDirect))
        .action("openPlayList:", static_cast<Action>(&C::openPlayList));
)

namespace {

// Shared by every live player: the position last written to the clock
// text, and what the waveform was last drawn for.
float lastShownSecondsBehindLive = 0;
// These two count steps rather than seconds: buffered time in tens and progress in twos, as worked
// out in updateScrubLayer. Being shared, the values may stem from an earlier player, which is why
// a new bar forces its first drawing.
std::int64_t lastDrawnBufferStep = 0;
std::int64_t lastDrawnProgressStep = 0;
float lastDrawnTickerOffset = 0;
float lastDrawnTarget = 0;

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key); }

std::string clockText(base::Date date, const char* format = "H:mm:ss") {
    return base::DateFormatter(format).stringFromDate(date);
}

bool inBackground() { return ui::Application::shared()->applicationState() == ui::ApplicationState::Background; }

double screenHeight() { return ui::Screen::main()->bounds().height(); }
double screenWidth() { return ui::Screen::main()->bounds().width(); }

// Toward zero, and 0 for what is not a number.
std::int64_t truncated(double value) { return std::isfinite(value) ? static_cast<std::int64_t>(value) : 0; }

// A format with one or two text placeholders filled in.
std::string formatted(const std::string& format, const std::string& first, const std::string& second = {}) {
    // Each "%@" takes a text: the first placeholder gets the first one, later ones the second. A
    // lone percent sign is copied as it is, and the inserted texts are not searched for
    // placeholders themselves.
    std::string out;
    int used = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            out += used == 0 ? first : second;
            ++used;
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

// Makes a time span readable for VoiceOver: "10:00 - 11:00" becomes "10:00 til 11:00". No spaces
// are added, so a hyphen inside a word would run together with its neighbours.
std::string replacingHyphens(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '-')
            out += "til";
        else
            out += c;
    }
    return out;
}

// Relative to where the view stands, so calling it twice moves twice; negative points move up. A
// missing view is ignored.
void moveDown(const std::shared_ptr<ui::View>& view, double points) {
    if (!view) return;
    gfx::Rect frame = view->frame();
    frame.origin.y += points;
    view->setFrame(frame);
}

void setTop(ui::View* view, double top) {
    if (!view) return;
    gfx::Rect frame = view->frame();
    frame.origin.y = top;
    view->setFrame(frame);
}

void setCentreY(ui::View* view, double y) {
    if (!view) return;
    gfx::Point centre = view->center();
    centre.y = y;
    view->setCenter(centre);
}

void setCentreX(ui::View* view, double x) {
    if (!view) return;
    gfx::Point centre = view->center();
    centre.x = x;
    view->setCenter(centre);
}

// Empty when the illustration, its largest image or that image's URL is missing; setLiveImage then
// leaves the picture as it is.
std::optional<std::string> largestImageURL(const std::shared_ptr<IllustrationDO>& illustration) {
    if (!illustration) return std::nullopt;
    auto image = illustration->largestImage();
    return image ? image->imageUrl() : std::nullopt;
}

// Property numbers that scrollViewDidScroll hands to PropertyChangeHelper; they have to agree with
// the numbering there.
constexpr int kTop = 0;
constexpr int kAlpha = 1;
constexpr int kHeight = 2;

}  // namespace

FullscreenPlayerChannelViewController::FullscreenPlayerChannelViewController() = default;

FullscreenPlayerChannelViewController::~FullscreenPlayerChannelViewController() {
    clearScrubBar();
    if (ticker_) ticker_->invalidate();
    // The two registrations are tokens and end with the player, also when it
    // goes last at the process's exit, after the notification centre.
    if (auto paging = pagingScrollView_.lock()) EasyAdding::empty(*paging);
    // A picture load still waiting out its half second is dropped with the player.
    currentSetImageDisposable_.cancel();
}

// Works just while a shared pointer owns the controller, so not from its constructor or
// destructor.
std::weak_ptr<FullscreenPlayerChannelViewController> FullscreenPlayerChannelViewController::weakSelf() {
    return std::static_pointer_cast<FullscreenPlayerChannelViewController>(sharedFromThis());
}

bool FullscreenPlayerChannelViewController::casting() const {
    return PlayerInterface::shared()->isConnectedToCastDevice();
}

// ---- Creation, loading and layout

std::shared_ptr<FullscreenPlayerChannelViewController> FullscreenPlayerChannelViewController::initWithChannel(
    std::shared_ptr<ChannelDO> channel) {
    auto controller = ui::ViewController::make<FullscreenPlayerChannelViewController>();
    // Set before anything asks for the view, so that viewDidLoad already finds the channel and its
    // picture.
    controller->currentChannel_ = std::move(channel);
    if (controller->currentChannel_) {
        // The first illustration is the channel's own picture, used until the play queue or the
        // guide brings a better one and again where the guide has no entry.
        const auto illustrations = controller->currentChannel_->illustration();
        if (!illustrations.empty()) controller->currentImages_ = illustrations.front();
    }
    controller->playerContainer_ = PlayerContainer::shared();
    controller->playerInterface_ = PlayerInterface::shared();
    if (const auto& player = controller->playerContainer_->playerController()) player->updateRangeStart();
    // wasLiveLastUpdate_ starts true with the player. Loading the view may
    // already run a tick that sets it from where the player stands; setting
    // it back afterwards would record the leaving of a player opened behind
    // live twice.
    controller->clearScrubBar();
    // Asks for the view and so loads it if that has not happened yet; viewDidLoad then runs inside
    // this call, and the shared update step runs once more after it.
    controller->updateDisplayElements();
    if (auto label = controller->debug()) label->setIsAccessibilityElement(false);
    if (auto button = controller->liveBufferButton()) button->setAccessibilityLabel("10 minutter laiv buffer");
    if (auto help = controller->helptext()) {
        help->setText(localized("fullscreenplayerchannel.helptext"));
        help->setAccessibilityLabel(localized("fullscreenplayerchannel.openplaylistbutton.open.accessibility"));
    }
    return controller;
}

// The order matters: sizes and rows are set first, then the shared update step places bar and
// route button by them, and the moves for the screen's height come last.
void FullscreenPlayerChannelViewController::viewDidLoad() {
    if (!playerContainer_) playerContainer_ = PlayerContainer::shared();
    if (!playerInterface_) playerInterface_ = PlayerInterface::shared();
    layOutForScreen();
    // Touches on these two buttons are handled in touchesBegan and touchesEnded. VoiceOver
    // activates a control directly, so with it running they take interaction themselves.
    if (ui::Accessibility::isVoiceOverRunning()) {
        if (auto button = playPauseButton()) button->setUserInteractionEnabled(true);
        if (auto button = openPlayListButton()) button->setUserInteractionEnabled(true);
    }
    closing_ = false;
    animateInDone_ = false;
    // Dropped so that commonInit makes a new route button for the freshly loaded view.
    airplayButton_.reset();
    viewDidLoadOrUpdate();
    if (auto paging = pagingScrollView()) {
        // With the recogniser on the whole view, a drag that starts anywhere on the player can
        // turn the page, although applyPageState sends the paging view to the back and switches
        // its interaction off there.
        if (paging->panGestureRecognizer()) view()->addGestureRecognizer(paging->panGestureRecognizer());
    }
    // Hidden also means that no picture has been shown yet: setLiveImage reads it to choose
    // between the entrance of the first picture and a cross-dissolve.
    if (auto v = gradientView()) v->setHidden(true);
    if (auto v = subtitle()) v->setHidden(true);
    // Invisible until adjustSkipButtons has put the two in place and fades them in.
    if (auto v = forward15Seconds()) v->setAlpha(0);
    if (auto v = back15Seconds()) v->setAlpha(0);

    // openPlayList stores the key when the list is first opened. From then on the help text is
    // gone and the list button stands 7 points lower.
    if (!base::UserDefaults::standard()->objectForKey(kHelpTextHiddenKey).isAbsent()) {
        if (auto help = helptext()) {
            help->setHidden(true);
            help->setAccessibilityLabel(localized("fullscreenplayerchannel.openplaylistbutton.close.accessibility"));
            if (RuntimeSettings::isKalo()) moveDown(help, 2);
        }
        moveDown(openPlayListButton(), 7);
        // The route button keeps to the list button's row.
        moveDown(airplayPosition(), 7);
        moveDown(airplayButton_, 7);
    }

    auto weak = weakSelf();
    // Must be set before listening: the manager may call back inside listen, when the token is not
    // assigned yet. playQueueUpdated then clears the flag, and the check below drops the token.
    directPlayQueueListener_ = true;
    playQueueToken_ = PlayQueueManager::shared()->listen([weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->playQueueUpdated(notification);
    });
    // The manager tells a new listener at once: heard already, it is done.
    if (!directPlayQueueListener_) playQueueToken_.reset();

    // One cast button is handed out by the root controller and may be missing. Here it gets its
    // place and is then brought level with the close button.
    castButton_ = RootViewController::shared()->getCastButtonBase();
    if (castButton_) {
        RootViewController::shared()->setCastButton(castButton_, gfx::Color::whiteColor(), gfx::Point(50, 30));
        if (auto closeView = closeButton()) setCentreY(castButton_.get(), closeView->center().y);
        view()->addSubview(castButton_);
    }
    startEntrance();
    // Shifts frames by fixed amounts, so it belongs here, once per loaded view, and not in the
    // update step that runs again and again.
    adjustToScreenHeight();
    playPauseChanged();
}

// A timetable from loading: skip buttons at 0.1 s, VoiceOver to the title at 0.2 s, logo and close
// button from 0.3 s, subtitle and black ground at 1.5 s. Steps still to come do nothing if the
// player has gone by then.
void FullscreenPlayerChannelViewController::startEntrance() {
    auto weak = weakSelf();
    auto& loop = base::RunLoop::main();
    if (auto v = logo()) v->setAlpha(0);
    if (auto v = closeButton()) v->setHidden(true);
    loop.after(0.1, weak, [weak] {
        if (auto self = weak.lock()) self->adjustSkipButtons();
    });
    loop.after(0.2, weak, [weak] {
        if (auto self = weak.lock()) ui::Accessibility::post(ui::AccessibilityNotification::ScreenChanged, self->titleLabel());
    });
    loop.after(0.3, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto v = self->logo()) {
            // Starts at nine tenths of its size and grows to full size while it fades in.
            v->setTransform(gfx::AffineTransform::makeScale(0.9, 0.9));
            v->setAlpha(0);
            std::weak_ptr<ui::ImageView> weakLogo = v;
            ui::View::animate(0.3, [weakLogo] {
                if (auto l = weakLogo.lock()) {
                    l->setTransform(gfx::AffineTransform::identity());
                    l->setAlpha(1);
                }
            });
        }
        if (auto v = self->closeButton()) {
            v->setHidden(false);
            v->setAlpha(0);
            std::weak_ptr<ui::Button> weakClose = v;
            ui::View::animate(
                0.2,
                [weakClose] {
                    if (auto c = weakClose.lock()) c->setAlpha(1);
                },
                [weak](bool) {
                    // Set when the close button has faded in, about half a second after loading.
                    if (auto s = weak.lock()) s->animateInDone_ = true;
                });
        }
    });
    loop.after(1.5, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // close later replaces the black with the channel's pattern colour.
        self->view()->setBackgroundColor(gfx::Color::black());
        if (auto v = self->subtitle()) {
            v->setHidden(false);
            v->setAlpha(0);
            // Lowered by 20 and raised by the same 20 in the animation, so the subtitle ends
            // exactly where adjustToScreenHeight put it.
            moveDown(v, 20);
            std::weak_ptr<YoxLabelRegular> weakSub = v;
            ui::View::animate(0.3, [weakSub] {
                if (auto s = weakSub.lock()) {
                    s->setAlpha(1);
                    moveDown(s, -20);
                }
            });
        }
    });
}

namespace {

// How far the title and time span, and the clock, move down on a screen of
// that height.
struct HeightMoves {
    double title = 0, clock = 0;
};

// The limits are exclusive: 812 gives 120 and 220, 667 gives 80 and 150, 568 gives 40 and 80, and
// 480 moves nothing. A height of exactly 700 belongs to the second group.
HeightMoves movesForHeight(double height) {
    const int h = static_cast<int>(height);
    if (h > 700) return {120, 220};
    if (h > 600) return {80, 150};
    if (h > 500) return {40, 80};
    return {};
}

}  // namespace

// The subtitle goes half as far as title and clock together, which keeps it midway between them:
// on a screen of 812 that is (120 + 220) / 2 = 170. layOutForScreen has already reckoned with the
// title's move.
void FullscreenPlayerChannelViewController::adjustToScreenHeight() {
    const auto [title, clock] = movesForHeight(screenHeight());
    moveDown(titleLabel(), title);
    moveDown(datetime(), title);
    moveDown(timeAtPlayhead(), clock);
    moveDown(subtitle(), (title + clock) / 2);
}

// On a width of 375 the centres come to 237.5 and 137.5, on 320 to 200 and 120. The buttons become
// visible here for the first time.
void FullscreenPlayerChannelViewController::adjustSkipButtons() {
    const double w = screenWidth();
    const double d = w > 321 ? 50 : 40;
    setCentreX(forward15Seconds().get(), w / 2 + d);
    setCentreX(back15Seconds().get(), w / 2 - d);
    std::weak_ptr<ui::Button> forward = forward15Seconds(), back = back15Seconds();
    ui::View::animate(0.2, [forward, back] {
        if (auto f = forward.lock()) f->setAlpha(1);
        if (auto b = back.lock()) b->setAlpha(1);
    });
}

void FullscreenPlayerChannelViewController::layOutForScreen() {
    // The interface file is laid out for the smallest screen; the view takes
    // the screen's size once, here, so that its parts stretch and move with
    // it before anything is placed in the screen's own points.
    const auto& root = view();
    root->setFrame(ui::Screen::main()->bounds());
    const double w = screenWidth();
    // The picture in its own proportions (the service's are 16:9), its
    // reflection right under it and the fade over the reflection. On a wide
    // screen it ends above the title, which stands on the faded reflection.
    const auto title = titleLabel();
    // The title has not been moved yet, so the move that adjustToScreenHeight will make is added
    // in advance.
    const double titleTop = (title ? title->frame().minY() : 0) + movesForHeight(screenHeight()).title;
    // A width of 375 asks for 211 points, cut down if the picture would come closer than 20 points
    // to the title. The outer maximum keeps a title near the top from giving a negative height.
    const double pictureHeight = std::max(0.0, std::min(std::round(w * 9 / 16), titleTop - 20));
    if (auto v = imageView()) v->setFrame(gfx::Rect(0, 0, w, pictureHeight));
    for (const std::shared_ptr<ui::View>& v :
         {std::shared_ptr<ui::View>(reflectedImageView()), std::shared_ptr<ui::View>(gradientView())})
        if (v) v->setFrame(gfx::Rect(0, pictureHeight, w, pictureHeight));
    // One row under the scrub bar: the live buffer button, the skips round
    // play/pause and the live button, a little more than a quarter of the
    // way from the scrub bar to the foot of the screen. On the narrowest
    // phones the skips stand 40 points from play/pause, so they are
    // narrower there.
    const double scrubBottom = scrubScrollCenterY() + 20;
    // The bar is 40 points high, so 20 below its centre is its lower edge. The row lies the
    // fraction kControlsBelowScrub of the way from there to the foot.
    const double row = scrubBottom + kControlsBelowScrub * (screenHeight() - scrubBottom);
    const double skipWidth = w > 321 ? 44 : 36;
    for (const std::shared_ptr<ui::Button>& button : {back15Seconds(), forward15Seconds()}) {
        if (!button) continue;
        gfx::Rect frame = button->frame();
        // Worked out from the old width, so it has to come before the new one is set: a centre at
        // 100 and a width of 44 give x = 78. adjustSkipButtons moves the centres later.
        frame.origin.x = frame.midX() - skipWidth / 2;
        frame.size.width = skipWidth;
        button->setFrame(frame);
    }
    for (const std::shared_ptr<ui::Button>& button :
         {back15Seconds(), forward15Seconds(), playPauseButton(), liveBufferButton(), playDirectButton()})
        setCentreY(button.get(), row);
}

void FullscreenPlayerChannelViewController::registerPlayPauseObserver() {
    // Once per player: the shared step runs at every update.
    if (playPauseObserved_) return;
    playPauseObserved_ = true;
    auto weak = weakSelf();
    playPauseToken_ = PlayerContainer::shared()->addPlayPauseObserver([weak](const base::Notification&) {
        if (auto self = weak.lock()) self->playPauseChanged();
    });
}

// Runs at loading and again at each later update, so each step has to stand being repeated: the
// observer and the route button guard themselves, the rest writes the same places anew.
void FullscreenPlayerChannelViewController::commonInit() {
    castImage_ = ChromecastPlayer::shared()->castImage();
    previousStatusBarStyle_ = ui::Application::shared()->statusBarStyle();
    ui::Application::shared()->setStatusBarStyle(ui::StatusBarStyle::LightContent);
    const auto& root = view();
    if (scrubScrollView_) {
        scrubScrollView_->setFrame(gfx::Rect(0, 0, screenWidth(), 40));
        setCentreY(scrubScrollView_.get(), scrubScrollCenterY());
        root->addSubview(scrubScrollView_);
    }
    // The play head rides on the bar's middle line and is brought to the front, as the bar has
    // just been added above it. Half its width as radius makes its ends round.
    if (auto bar = playheadBar()) {
        if (scrubScrollView_) setCentreY(bar.get(), scrubScrollView_->center().y);
        bar->layer()->setCornerRadius(bar->frame().width() / 2);
        root->bringSubviewToFront(bar.get());
    }
    setCentreX(openPlayListButton().get(), screenWidth() / 2);
    registerPlayPauseObserver();
    playPauseChanged();
    // Made once per loaded view and not while casting, when the sound doesn't come from this
    // device; hideUnusedIcons hides one that exists already.
    if (!airplayButton_ && !casting()) {
        // The route button of the audio output, where the placeholder stands.
        auto button = ui::View::make<ui::Button>();
        button->setAccessibilityLabel("AirPlay");
        button->setAccessibilityIdentifier("route");
        button->setImage(gfx::Image::named("icon_route_"));
        button->setAutoresizingMask(ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin);
        if (auto place = airplayPosition()) {
            button->setFrame(place->frame());
            root->addSubview(button);
            // The placeholder is made transparent, not removed: scrollViewDidScroll fades it in
            // towards the list page and keeps it on the list button's row.
            place->setAlpha(0);
            root->bringSubviewToFront(place.get());
        } else {
            root->addSubview(button);
        }
        airplayButton_ = button;
    }
    // Last, so that nothing added above covers play/pause.
    if (auto button = playPauseButton()) root->bringSubviewToFront(button.get());
}

// The step shared by loading, a change of channel and a rebuilt display.
void FullscreenPlayerChannelViewController::viewDidLoadOrUpdate() {
    commonInit();
    if (auto share = shareButton()) share->setHidden(true);
    currentDuration_ = truncated(playerInterface_->currentItemDuration());
    if (currentChannel_) {
        decorateWithChannel();
        currentDuration_ = 0;
    }
    auto weak = weakSelf();
    auto image = imageView();
    // Fills an empty picture alone, and not while another load is waiting. Half a second later it
    // decides by the state of that moment: the receiver's picture when casting, otherwise the
    // channel's own. playQueueUpdated cancels it in favour of the programme's picture.
    if (!currentSetImageDisposable_.isPending() && image && !image->image()) {
        currentSetImageDisposable_ = base::RunLoop::main().after(0.5, weak, [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (self->casting()) {
                if (!self->castImage_.empty()) self->setLiveImage(self->castImage_);
            } else {
                self->setLiveImage(largestImageURL(self->currentImages_));
            }
        });
    }
    // The play state is applied again; a player that does not play yet is
    // left alone, as pausing it would cancel the start it is waiting for.
    if (!casting() && playerInterface_->isPlaying()) play();
    // Each run of this method queues one more rebuild of the list page. That does no harm to the
    // list, as updateDetailsView takes the former panel away before it puts in the new one.
    base::RunLoop::main().after(1.0, weak, [weak] {
        if (auto self = weak.lock()) self->updateDetailsView();
    });
    hideUnusedIcons();
}

// Sets both states, so the buttons come back at the next update after casting has ended.
void FullscreenPlayerChannelViewController::hideUnusedIcons() {
    const bool hide = casting();
    if (airplayButton_) airplayButton_->setHidden(hide);
    if (auto button = liveBufferButton()) button->setHidden(hide);
}

void FullscreenPlayerChannelViewController::viewWillAppear(bool) {
    ui::Application::shared()->setStatusBarStyle(ui::StatusBarStyle::LightContent);
    if (casting()) {
        ChromecastPlayer::shared()->seekToLocationSent();
        delayedScrubbarBuild();
    } else {
        // Not casting, the bar is rebuilt at once, which also starts the ticker that
        // viewDidDisappear stopped. The casting branch reaches the same step two seconds later
        // through delayedScrubbarBuild.
        clearScrubBar();
        updateDisplayElements();
    }
}

void FullscreenPlayerChannelViewController::viewWillDisappear(bool) {
    ui::Application::shared()->setStatusBarStyle(ui::StatusBarStyle::Default);
}

void FullscreenPlayerChannelViewController::viewDidDisappear(bool) {
    // However the player left the screen, its ticker stops with it; the
    // next appearance starts it again.
    if (ticker_) ticker_->invalidate();
    ticker_.reset();
}

// ---- Controls

void FullscreenPlayerChannelViewController::play() { playerInterface_->play(); }
void FullscreenPlayerChannelViewController::pause() { playerInterface_->pause(); }

void FullscreenPlayerChannelViewController::playPause() {
    if (playerInterface_->isPlaying())
        pause();
    else
        play();
    // The play/pause observer reports changes as well; when casting, the button is brought up to
    // date right here without waiting for it.
    if (casting()) playPauseChanged();
}

// Playing on the receiver counts as playing too. The observer and viewDidLoad both come here, so
// the method can run at any time once the player interface is set, and does nothing before.
void FullscreenPlayerChannelViewController::playPauseChanged() {
    if (!playerInterface_) return;
    if (playerInterface_->isPlaying() || playerInterface_->isPlayingOnCastDevice())
        enablePause();
    else
        enablePlay();
}

// Changes the spoken label alone; the pause image comes with the next updateTicker.
void FullscreenPlayerChannelViewController::enablePause() {
    if (auto button = playPauseButton()) button->setAccessibilityLabel("Pause");
}

void FullscreenPlayerChannelViewController::enablePlay() {
    if (auto button = playPauseButton()) {
        button->setAccessibilityLabel(localized("fullscreenplayerchannel.playpausebutton.play.accessibility"));
        button->setImage(gfx::Image::named("icon_playFilled_dark.png"));
    }
}

// The ticker step is run by hand so that clock and bar show the new place at once instead of at
// the next tick. skipBack does the same.
void FullscreenPlayerChannelViewController::skipForward() {
    playerContainer_->skipForward();
    updateTicker();
}

void FullscreenPlayerChannelViewController::skipBack() {
    playerContainer_->skipBack();
    updateTicker();
}

// At the live edge already, a press must not start the stream anew.
void FullscreenPlayerChannelViewController::playDirect() {
    if (playerInterface_->isPlayingLive()) return;
    playerContainer_->playLive();
}

// The offset is written before the step because updateTicker may return early after a cast seek;
// otherwise it reads the offset again from the container.
void FullscreenPlayerChannelViewController::skipToOffset(std::int64_t seconds) {
    tickerOffsetForDisplay_ = seconds;
    playerInterface_->seekToDelta(static_cast<float>(seconds));
    updateTicker();
}

namespace {

// A touch lies in a button when it falls inside the button's bounds.
bool touchedInside(const std::vector<std::shared_ptr<ui::Touch>>& touches, const std::shared_ptr<ui::Button>& button) {
    // One touch inside is enough. The place is taken in the button's own coordinates, so a button
    // enlarged by its pressed state is hit over its enlarged area. A hidden button cannot be hit.
    if (!button || button->isHidden()) return false;
    for (const auto& touch : touches)
        if (button->bounds().contains(touch->locationInView(button.get()))) return true;
    return false;
}

// Play/pause shows its press by dimming its image: its image follows the
// play state, so it has no image of its own for the pressed state.
void showPressed(ui::Button& button, bool pressed) {
    button.setHighlighted(pressed);
    if (const auto& image = button.imageView()) image->setAlpha(pressed ? 0.5 : 1);
}

}  // namespace

// Highlighting does double duty: it shows the press and remembers where it began, which
// touchesEnded asks for.
void FullscreenPlayerChannelViewController::touchesBegan(const std::vector<std::shared_ptr<ui::Touch>>& touches) {
    if (auto list = openPlayListButton(); touchedInside(touches, list)) {
        list->setTransform(gfx::AffineTransform::makeScale(1.1, 1.1));
        list->setHighlighted(true);
    }
    if (auto play = playPauseButton(); touchedInside(touches, play)) showPressed(*play, true);
}

// A press counts if the finger went down on the button and is lifted on it. Sliding in from
// outside finds no highlight, and sliding out misses the bounds; in both cases nothing happens but
// the reset at the end.
void FullscreenPlayerChannelViewController::touchesEnded(const std::vector<std::shared_ptr<ui::Touch>>& touches) {
    auto list = openPlayListButton();
    auto play = playPauseButton();
    // The two never overlap; should they ever, the list button wins.
    if (touchedInside(touches, list) && list->isHighlighted())
        openPlayList();
    else if (touchedInside(touches, play) && play->isHighlighted())
        playPause();
    showCentreButtonsReleased();
}

void FullscreenPlayerChannelViewController::touchesCancelled(const std::vector<std::shared_ptr<ui::Touch>>&) {
    showCentreButtonsReleased();
}

// Puts both buttons back whatever their state, so it can be called at any time. It also runs when
// the page comes to rest, for a press that turned into a drag.
void FullscreenPlayerChannelViewController::showCentreButtonsReleased() {
    if (auto list = openPlayListButton()) {
        list->setTransform(gfx::AffineTransform::identity());
        list->setHighlighted(false);
    }
    if (auto play = playPauseButton()) showPressed(*play, false);
}

void FullscreenPlayerChannelViewController::liveBuffer() { presentBufferInfo(); }

void FullscreenPlayerChannelViewController::presentBufferInfo() {
    const auto& defaults = base::UserDefaults::standard();
    const long long seen = defaults->integerForKey(kBufferSeenCountKey);
    // The explanation is shown at counts 0 and 1, so for the first two presses. From the third on
    // the button goes straight back into the buffer.
    if (seen > 1) {
        setBufferInfoClosed();
        return;
    }
    auto info = BufferInfoViewController::initWithParentChannel(currentChannel_, lastLiveImageURL_.value_or(""));
    info->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    info->setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    presentViewController(info, true);
    defaults->setInteger(seen + 1, kBufferSeenCountKey);
}

// Does the jump back by kLiveBufferJump seconds, with or without the explanation having been
// shown. The ticker step and the bar's update then move the display to the new place.
void FullscreenPlayerChannelViewController::setBufferInfoClosed() {
    tickerOffsetForDisplay_ = -static_cast<std::int64_t>(PlayerContainer::kLiveBufferJump);
    CommonTracker::shared()->trackEventWithCategory("Live-player", "Buffer", "on");
    playerContainer_->goBackForLiveBuffer();
    updateTicker();
    if (auto bar = std::dynamic_pointer_cast<ChannelScrubBarView>(scrubScrollView_)) bar->updateScrubBar();
}

void FullscreenPlayerChannelViewController::setChannel(std::shared_ptr<ChannelDO> channel) {
    currentChannel_ = std::move(channel);
    // The old channel's element must go, or decorateWithChannel would write its text as the
    // subtitle of the new channel.
    currentLiveElement_.reset();
    // Shortly after a seek was sent to the receiver the channel is stored but nothing is redrawn.
    if (ChromecastPlayer::shared()->locationUpdateSentRecently()) return;
    // Before the view is loaded storing is enough, as viewDidLoad decorates with whatever channel
    // is set by then.
    if (!playerContainer_ || !isViewLoaded()) return;
    viewDidLoadOrUpdate();
    decorateWithChannel();
    updateDisplayElements();
    updateDetailsView();
}

void FullscreenPlayerChannelViewController::recoverStatusBarStyle() {
    ui::Application::shared()->setStatusBarStyle(previousStatusBarStyle_);
}

void FullscreenPlayerChannelViewController::hideScrubBar() {
    if (scrubScrollView_) scrubScrollView_->setHidden(true);
}

void FullscreenPlayerChannelViewController::logData() {
    base::SystemConsole::log("  ==  FullscreenPlayerChannelViewController");
    const auto element = playQueue_ ? playQueue_->liveElement() : nullptr;
    base::SystemConsole::log("  ==  " + (element ? element->programTitle().value_or("") : std::string()) + " - " +
                             (element ? element->title().value_or("") : std::string()));
}

void FullscreenPlayerChannelViewController::close() {
    // Set first: scrollViewDidScroll then leaves out the pull-down effects and the reset of the
    // view's top and transparency, which would disturb the dismissal.
    closing_ = true;
    const auto channelId = currentChannel_ ? currentChannel_->channelId() : std::nullopt;
    // The ground turns from black to the backdrop in the channel's colour for the way out.
    view()->setBackgroundColor(gfx::Color::pattern(FullscreenPlayerBackgroundProvider::fullscreenPlayerBackgroundWithColor(
        YoxColors::fullscreenBackgroundColorForChannelId(channelId))));
    recoverStatusBarStyle();
    if (ticker_) ticker_->invalidate();
    ticker_.reset();
    // The root controller is told before the dismissal begins.
    RootViewController::shared()->prepareForFullExitFullScreen();
    if (auto* presenting = presentingViewController()) presenting->dismissViewControllerAnimated(true);
}

// ---- Position, ticker and scrub bar

void FullscreenPlayerChannelViewController::setupScrubBar() {
    const float d = RuntimeSettings::defaultLiveBufferDuration();
    // Each player measures its own bar: 5 s a point of the span it covers.
    if (!playerContainer_->isChannelStartIndexSet()) playerContainer_->setChannelStartIndex(d);
    const double span = playerContainer_->channelStartIndex();
    // A span of 7200 s gives a bar of 1440 points. updateScrubLayer uses the same ratio to turn
    // points back into seconds.
    barWidth_ = static_cast<float>(span / 5.0);
    // A span of zero or less would give a bar without width; the default length takes its place.
    if (barWidth_ <= 0) {
        playerContainer_->setChannelStartIndex(d);
        barWidth_ = d / 5.0f;
    }
    // The new bar is added to the view by commonInit, so the old one has to leave here or both
    // would show.
    if (scrubScrollView_) scrubScrollView_->removeFromSuperview();
    playerContainer_->setChannelBarWidth(truncated(playerContainer_->channelStartIndex()));
    // Drawn with no buffered time to begin with; updateDisplayElements forces a redraw with the
    // real figure.
    scrubImageView_ =
        makeLiveUIImageViewWithPlayHeadAtSeconds(static_cast<float>(playerContainer_->fullscreenPlayerOffset()), 0);
    auto bar = ChannelScrubBarView::viewWithImage(scrubImageView_);
    bar->setScrubLocation(static_cast<float>(scrubImageView_->frame().width()));
    bar->setScrubBarIsUpdating(false);
    bar->setAccessibilityLabel("Scrub bar");
    bar->updateScrubBar();
    // The bar is not in the view yet, which is why setupScrubBar has to run before
    // viewDidLoadOrUpdate.
    scrubScrollView_ = bar;
}

std::shared_ptr<ui::Layer> FullscreenPlayerChannelViewController::makeLiveWaveformLayerWithPlayHeadAtSeconds(
    float playHead, float bufferedSeconds) {
    // Both figures are cut to whole seconds, and what is not a number becomes 0. The generator may
    // give no layer, which both callers check for.
    auto layer = WaveformLayerGenerator::layerForPlayQueueWithPlayHeadAtNegativeSeconds(
        static_cast<std::int32_t>(truncated(playHead)), static_cast<std::int32_t>(truncated(bufferedSeconds)));
    if (layer) layer->setBackgroundColor(gfx::Color::clear());
    return layer;
}

std::shared_ptr<ui::ImageView> FullscreenPlayerChannelViewController::makeLiveUIImageViewWithPlayHeadAtSeconds(
    float playHead, float bufferedSeconds) {
    // At least one point, since barWidth_ can still be 0 and an image without width cannot be
    // drawn into.
    const double width = std::max(1.0f, barWidth_);
    // The image itself stays empty and just gives the view its size. The waveform is a layer on
    // top, so it can be swapped later without making a new image.
    gfx::ImageContext context(gfx::Size(width, 40), false, ui::Screen::main()->scale());
    auto imageView = ui::View::make<ui::ImageView>(gfx::Rect(0, 0, width, 40));
    imageView->setImage(context.image());
    if (auto layer = makeLiveWaveformLayerWithPlayHeadAtSeconds(playHead, bufferedSeconds))
        imageView->layer()->addSublayer(layer);
    return imageView;
}

void FullscreenPlayerChannelViewController::clearScrubBar() { FullscreenScrubBar::clear(scrubScrollView_, scrubImageView_); }

// Takes the bar away and builds it again after two seconds, giving the receiver time to report its
// position.
void FullscreenPlayerChannelViewController::delayedScrubbarBuild() {
    clearScrubBar();
    if (auto bar = playheadBar()) bar->setHidden(true);
    auto weak = weakSelf();
    base::RunLoop::main().after(2.0, weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // Shown here because updateDisplayElements leaves the hidden parts alone while casting.
        if (auto bar = self->playheadBar()) bar->setHidden(false);
        if (auto clock = self->timeAtPlayhead()) clock->setHidden(false);
        if (self->scrubScrollView_) self->scrubScrollView_->setHidden(false);
        if (self->scrubImageView_) self->scrubImageView_->setHidden(false);
        self->updateDisplayElements();
    });
}

// Starts the display afresh in a fixed order: ticker, then bar, then the shared step that puts the
// bar into the view. It fills in the shared players itself because it can run before viewDidLoad
// has.
void FullscreenPlayerChannelViewController::updateDisplayElements() {
    if (!playerContainer_) playerContainer_ = PlayerContainer::shared();
    if (!playerInterface_) playerInterface_ = PlayerInterface::shared();
    startTicker();
    setupScrubBar();
    // The new bar has an empty buffer drawn, so the remembered figures no longer describe what is
    // on screen.
    forceWaveformRedraw_ = true;
    viewDidLoadOrUpdate();
    auto paging = pagingScrollView();
    // With the list page open, a rebuilt bar goes to its compact place at the top.
    if (paging && paging->contentOffset().y != 0 && scrubScrollView_) setTop(scrubScrollView_.get(), kDetailsScrubTop);
    if (!casting()) {
        if (auto bar = playheadBar()) bar->setHidden(false);
        if (auto clock = timeAtPlayhead()) clock->setHidden(false);
        if (scrubScrollView_) scrubScrollView_->setHidden(false);
    }
}

// The old timer is stopped first, so repeated calls leave one ticker running and not several.
void FullscreenPlayerChannelViewController::startTicker() {
    if (ticker_) ticker_->invalidate();
    auto weak = weakSelf();
    ticker_ = base::Timer::repeating(kTickerInterval, weak, [weak] {
        if (auto self = weak.lock()) self->updateTicker();
    });
}

// One turn of the display: where the player stands, the clock text, the waveform, the live
// statistics, the bar and the play/pause image. Skips and jumps call it directly as well, so it
// must not rely on the time since the last turn.
void FullscreenPlayerChannelViewController::updateTicker() {
    const auto& cast = ChromecastPlayer::shared();
    if (cast->locationUpdateSentRecently()) return;
    if (auto bar = playheadBar(); bar && scrubScrollView_) setCentreY(bar.get(), scrubScrollView_->center().y);
    tickerOffsetForDisplay_ = truncated(playerContainer_->fullscreenPlayerOffset());

    std::string deviceName;
    // Without a session or device the name stays empty, and the label below is cleared.
    if (const auto& session = cast->castSession(); session && session->device())
        deviceName = session->device()->friendlyName();
    if (auto label = castingTo()) {
        if (!deviceName.empty() && casting()) {
            label->setText(localized("fullscreenplayer.castingTo") + " " + deviceName);
            label->setTextAlignment(gfx::TextAlignment::Center);
        } else {
            label->setText("");
        }
    }

    float t = 0;
    if (casting()) {
        // The receiver reports progress in percent of its window: at 75 percent of 7200 s it is
        // 1800 s behind live. Here the offset is positive, while the local one is negative; the
        // container therefore gets it with its sign turned.
        tickerOffsetForDisplay_ =
            truncated(playerInterface_->currentItemDuration() * (100.0 - cast->lastLiveProgress()) / 100.0);
        updateIndexAfterCastUpdate(static_cast<float>(-tickerOffsetForDisplay_));
        t = static_cast<float>(tickerOffsetForDisplay_);
    } else {
        // Paused time adds to the distance: an offset of -600 with 30 s paused gives 630 s behind
        // live.
        t = static_cast<float>(
            -truncated(static_cast<double>(tickerOffsetForDisplay_) - playerContainer_->timeAssetHasSpentPaused()));
    }
    setProgressText(t, false);

    updateScrubLayer();
    auto weak = weakSelf();
    // Two more drawings between the ticks, at a third and two thirds of the interval, make the
    // waveform move three times per tick.
    for (double fraction : {0.333, 0.667})
        base::RunLoop::main().after(kTickerInterval * fraction, weak, [weak] {
            if (auto self = weak.lock()) self->updateScrubLayer();
        });

    // Just the change is reported: entering live or leaving it, not each tick spent there.
    const bool live = playerInterface_->isPlayingLive();
    if (wasLiveLastUpdate_ != live) {
        wasLiveLastUpdate_ = live;
        CommonTracker::shared()->trackEventWithCategory("Live-player", "Direct", live ? "enter" : "leave");
    }
    if (auto bar = std::dynamic_pointer_cast<ChannelScrubBarView>(scrubScrollView_)) {
        // The ticker shows the bar again at each turn, so a bar hidden by hideScrubBar stays away
        // no longer than until the next one.
        bar->setHidden(false);
        bar->updateScrubBar();
    }
    if (auto label = debug()) label->setHidden(true);
    // The image depends on whether the container plays this player's own channel, so it is asked
    // for anew at each turn.
    if (auto button = playPauseButton()) {
        const auto channelId = currentChannel_ ? currentChannel_->channelId() : std::nullopt;
        button->setImage(playerInterface_->getPlayPauseForPlayer(nullptr, true,
                                                                 playerContainer_->isPlayingChannelId(channelId), true));
    }
}

// Takes a positive number of seconds behind live. isScrubbing tells whether title, subtitle and
// picture should follow the time too; the ticker passes false.
void FullscreenPlayerChannelViewController::setProgressText(float secondsBehindLive, bool isScrubbing) {
    auto label = timeAtPlayhead();
    if (!label || !std::isfinite(secondsBehindLive)) return;
    // The first text fades in; later ones replace each other without animation.
    if (label->text().empty()) {
        label->setAlpha(0);
        std::weak_ptr<ui::Label> weakLabel = label;
        ui::View::animate(0.2, [weakLabel] {
            if (auto l = weakLabel.lock()) l->setAlpha(1);
        });
    }
    const auto& facade = PlayerInterface::shared();
    // Casting, 1800 s behind live at 12:00:00 shows 11:29:10. The text stands still while the
    // receiver is paused or a seek is under way, and programme texts are left alone in this
    // branch.
    if (facade->isConnectedToCastDevice()) {
        // The receiver's live edge lies ten seconds nearer the wall clock.
        if (facade->isPlaying() && !ChromecastPlayer::shared()->locationUpdateSentRecently())
            label->setText(clockText(base::Date::now().addingTimeInterval(-50.0 - secondsBehindLive)));
        return;
    }
    // While paused, small changes are ignored: after 600, a value of 601 leaves the text as it is
    // and 602 changes it. While playing the text is written at each turn.
    if (std::fabs(lastShownSecondsBehindLive - secondsBehindLive) <= 1.5f && !facade->isPlaying()) return;
    lastShownSecondsBehindLive = std::round(secondsBehindLive);
    // The clock runs a minute behind the wall clock even at the live edge: 90 s behind live at
    // 12:00:00 shows 11:57:30.
    const base::Date at = base::Date::now().addingTimeInterval(-60.0 - secondsBehindLive);
    label->setText(clockText(at));
    label->setAccessibilityLabel(
        formatted(localized("fullscreenplayerchannel.nowplayingfromtime.accessibility"), clockText(at, "H mm ss")));
    label->setHidden(false);
    // Handed on as seconds from now, so negative: 600 behind live becomes -660, the same moment as
    // on the clock.
    if (isScrubbing) updateInfoWhenScrubbing(-60.0f - secondsBehindLive);
}

// Redraws the waveform if something visible has changed since the last drawing. It is called three
// times per tick, so most of the work lies in finding out that nothing is to be done.
void FullscreenPlayerChannelViewController::updateScrubLayer() {
    if (!RootViewController::shared()->isFullscreenPlayerOpen()) return;
    if (ChromecastPlayer::shared()->locationUpdateSentRecently()) return;
    const double progress = playerInterface_->progressFromZeroInSeconds();
    auto bar = std::dynamic_pointer_cast<ChannelScrubBarView>(scrubScrollView_);
    // In points along the bar; 0 while there is no bar.
    const float target = bar ? static_cast<float>(bar->scrubBarDrawTarget()) : 0.0f;
    const auto& player = playerContainer_->playerController();
    const double buffered = player ? player->availableLiveDuration() : 0.0;
    // Casting draws at each call, without buffered time. The flag is left set so that the first
    // turn after casting draws too, whatever the remembered figures say.
    if (casting()) {
        updateScrubWaveformPlayHeadAtSeconds(target, 0);
        forceWaveformRedraw_ = true;
        return;
    }
    // Coarse steps keep small changes from causing a drawing: 601 and 609 buffered seconds both
    // give 60, while 610 gives 61; progress counts in steps of two seconds.
    const std::int64_t a = truncated(buffered) / 10;
    const std::int64_t b = truncated(progress) / 2;
    const float offset = static_cast<float>(tickerOffsetForDisplay_);
    if (!forceWaveformRedraw_ && a == lastDrawnBufferStep && b == lastDrawnProgressStep &&
        offset == lastDrawnTickerOffset && target == lastDrawnTarget)
        return;
    lastDrawnBufferStep = a;
    lastDrawnProgressStep = b;
    lastDrawnTickerOffset = offset;
    lastDrawnTarget = target;
    const double span = playerContainer_->channelStartIndex();
    // Points become seconds before live: a target of 120 on a bar of 1440 for 7200 s gives -600.
    const float playHead = barWidth_ > 0 ? static_cast<float>(-(target / barWidth_ * span)) : 0.0f;
    updateScrubWaveformPlayHeadAtSeconds(playHead, static_cast<float>(buffered));
    forceWaveformRedraw_ = false;
}

void FullscreenPlayerChannelViewController::updateScrubWaveformPlayHeadAtSeconds(float playHead,
                                                                                  float bufferedSeconds) {
    if (!scrubImageView_) return;
    // The play head is set 5 s later than asked, which is one point at the bar's scale: -600 is
    // drawn as -595.
    auto layer = makeLiveWaveformLayerWithPlayHeadAtSeconds(playHead + 5, bufferedSeconds);
    const auto& sublayers = scrubImageView_->layer()->sublayers();
    if (!sublayers.empty()) {
        // Copied out before the removal, because the list referred to above changes with it. The
        // waveform is taken to be the first sublayer, so nothing else may be put beneath it.
        auto old = sublayers.front();
        old->removeFromSuperlayer();
    }
    if (layer) scrubImageView_->layer()->addSublayer(layer);
    ++waveformRedraws_;
}

// Dims picture and reflection to half within half a second, starting from their present state in
// case the last fade is still running.
void FullscreenPlayerChannelViewController::scrubbingStarted() {
    auto weak = weakSelf();
    ui::View::animateKeyframes(0.5, 0, ui::AnimationOptions::BeginFromCurrentState, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto image = self->imageView()) image->setAlpha(0.5);
        if (auto image = self->reflectedImageView()) image->setAlpha(0.5);
    });
}

// Waits a second before the picture brightens again.
void FullscreenPlayerChannelViewController::scrubbingEnded() {
    auto weak = weakSelf();
    ui::View::animateKeyframes(0.5, 1.0, 0, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto image = self->imageView()) image->setAlpha(1.0);
        if (auto image = self->reflectedImageView()) image->setAlpha(1.0);
    });
}

// ---- The now-playing panel

void FullscreenPlayerChannelViewController::playQueueUpdated(const base::Notification& notification) {
    // The direct registration hears one post; the bar hands on the rest.
    // It goes first, so a post held back below is not heard twice later.
    if (directPlayQueueListener_) {
        directPlayQueueListener_ = false;
        playQueueToken_.reset();
    }
    // A post that comes while a cast seek is under way is dropped, not kept for later.
    if (ChromecastPlayer::shared()->locationUpdateSentRecently()) return;
    if (!playerContainer_) playerContainer_ = PlayerContainer::shared();
    if (!playerInterface_) playerInterface_ = PlayerInterface::shared();

    // An error or a payload of another type gives null. Title fallback and bar below are still
    // brought up to date then.
    auto item = BaseManager::isError(notification.userInfo)
                    ? nullptr
                    : BaseManager::data(notification.userInfo).objectAs<PlayQueueDO>();
    if (item) {
        playQueue_ = item;
        updateTicker();
        forceWaveformRedraw_ = true;
        // Emptied first, so that a programme without subtitle or time span doesn't keep those of
        // the one before.
        if (auto label = subtitle()) label->setText("");
        if (auto label = datetime()) label->setText("");
        const auto element = item->liveElement();
        if (element) setSubtitleFromElement(element);
        // The live element's programme title goes before the play queue's own.
        if (auto label = titleLabel()) {
            if (element && element->programTitle())
                label->setText(*element->programTitle());
            else
                label->setText(item->programTitle().value_or(""));
        }
        if (const auto duration = item->durationString()) {
            if (auto label = datetime()) {
                label->setText(*duration);
                label->setAccessibilityLabel(
                    formatted(localized("fullscreenplayerchannel.datetime.accessibility"), replacingHyphens(*duration)));
            }
        }
        // A load still waiting belongs to the former programme. With several posts within half a
        // second just the last one's picture is fetched.
        currentSetImageDisposable_.cancel();
        auto weak = weakSelf();
        currentSetImageDisposable_ = base::RunLoop::main().after(0.5, weak, [weak, item] {
            auto self = weak.lock();
            if (!self) return;
            if (self->casting()) {
                if (!self->castImage_.empty()) self->setLiveImage(self->castImage_);
            } else {
                self->setLiveImage(item->imageUrl());
            }
        });
        // Comes last so that, when casting, the receiver's texts replace the ones just written.
        setCCMetadata();
    }
    if (inBackground()) return;
    auto label = titleLabel();
    // With no programme title to show, the channel's name stands in.
    if (label && label->text().empty() && currentChannel_ && currentChannel_->title() &&
        !currentChannel_->title()->empty())
        label->setText(*currentChannel_->title());
    if (auto bar = std::dynamic_pointer_cast<ChannelScrubBarView>(scrubScrollView_)) bar->updateScrubBar();
}

// The element is remembered before the checks, so passing null clears it while the text stays.
void FullscreenPlayerChannelViewController::setSubtitleFromElement(const std::shared_ptr<LiveElementDO>& element) {
    currentLiveElement_ = element;
    auto label = subtitle();
    if (!element || !label) return;
    const auto description = element->elementDescription();
    const auto title = element->title();
    // Music puts the description first, with a colon and the title on a second line; other
    // elements read title, comma, description. Without a description the title stands alone, and
    // with neither the old text remains.
    if (element->isMusic() && description)
        label->setText(*description + ":\n" + title.value_or(""));
    else if (description && !description->empty())
        label->setText(title.value_or("") + ", " + *description);
    else if (title)
        label->setText(*title);
}

void FullscreenPlayerChannelViewController::setLiveImage(const std::optional<std::string>& url) {
    // A missing URL keeps the present picture, and the same one again is not loaded or animated a
    // second time. The ticker and scrubbing can therefore ask as often as they like.
    if (!url || url == lastLiveImageURL_) return;
    base::SystemConsole::log("Setting live image: " + *url);
    // Remembered before the load has finished, so a failed load is not tried again until another
    // URL has been set. presentBufferInfo hands it on too.
    lastLiveImageURL_ = url;
    auto image = imageView();
    if (!image) return;
    auto weak = weakSelf();
    AsyncLoading::setImageWithURL(image, *url, nullptr, [weak](const auto&, const auto&, const gfx::ImagePtr& loaded) {
        auto self = weak.lock();
        if (!self) return;
        auto main = self->imageView();
        auto reflection = self->reflectedImageView();
        auto gradient = self->gradientView();
        if (!main) return;
        // A negative height scale turns the picture upside down for the reflection.
        const gfx::AffineTransform flip = gfx::AffineTransform::makeScale(1, -1);
        if (gradient && gradient->isHidden()) {
            // Scaling by 1.2 round the centre adds a tenth of the height on each side. Raising the
            // picture by that tenth and lowering the reflection by it keeps the seam between them
            // in place: 21 points for a height of 211.
            const double shift = main->frame().height() * 0.1;
            moveDown(main, -shift);
            main->setTransform(gfx::AffineTransform::makeScale(1.2, 1.2));
            if (reflection) {
                moveDown(reflection, shift);
                reflection->setImage(loaded);
                reflection->setTransform(flip.concat(gfx::AffineTransform::makeScale(1.2, 1.2)));
                reflection->setAlpha(0);
            }
            // From now on the fade is visible, and later pictures take the cross-dissolve below.
            gradient->setHidden(false);
            main->setAlpha(0);
            std::weak_ptr<ui::ImageView> weakMain = main, weakReflection = reflection;
            ui::View::animate(0.5, [weakMain, weakReflection, shift, flip] {
                if (auto m = weakMain.lock()) {
                    // The scale goes back first, so that the following move works on a frame of
                    // the normal size.
                    m->setTransform(gfx::AffineTransform::identity());
                    moveDown(m, shift);
                    m->setAlpha(1);
                }
                if (auto r = weakReflection.lock()) {
                    r->setTransform(flip);
                    moveDown(r, -shift);
                    r->setAlpha(1);
                }
            });
            return;
        }
        ui::View::transition(main.get(), 0.5, ui::AnimationOptions::TransitionCrossDissolve, [] {});
        if (reflection) {
            reflection->setTransform(flip);
            ui::View::transition(reflection.get(), 0.5, ui::AnimationOptions::TransitionCrossDissolve,
                                 [reflection, loaded] { reflection->setImage(loaded); });
        }
    });
}

// Kept as well as shown, because the delayed loads choose castImage_ while casting.
void FullscreenPlayerChannelViewController::setImagesFromCast(const std::string& url) {
    castImage_ = url;
    setLiveImage(url);
}

void FullscreenPlayerChannelViewController::decorateWithChannel() {
    if (!currentChannel_) return;
    auto title = titleLabel();
    // Fills an empty title alone; a programme title already there is worth more than the channel's
    // name.
    if (title && title->text().empty()) title->setText(currentChannel_->title().value_or(""));
    if (auto label = datetime())
        label->setAccessibilityLabel(
            formatted(localized("fullscreenplayerchannel.datetime.accessibility"), replacingHyphens(label->text())));
    if (auto clock = timeAtPlayhead(); clock && imageView()) setCentreX(clock.get(), imageView()->center().x + 18);
    if (auto image = logo()) image->setImage(YoxLogos::whiteLogoForChannelId(currentChannel_->channelId().value_or("")));
    // The same reckoning as in updateTicker: paused time counts for the local player and not for
    // the receiver. An offset of -600 with 30 s paused gives -630.
    double offset = playerContainer_->fullscreenPlayerOffset();
    if (!casting()) offset -= playerContainer_->timeAssetHasSpentPaused();
    tickerOffsetForDisplay_ = truncated(offset);
    if (auto bar = std::dynamic_pointer_cast<ChannelScrubBarView>(scrubScrollView_)) bar->setScrubBarIsUpdating(false);
    // Writes the subtitle again after an update; setChannel has cleared the element if the channel
    // is another.
    if (currentLiveElement_) setSubtitleFromElement(currentLiveElement_);
    if (auto help = helptext())
        help->setAccessibilityLabel(localized("fullscreenplayerchannel.openplaylistbutton.close.accessibility"));
    setCCMetadata();
}

void FullscreenPlayerChannelViewController::setCCMetadata() {
    const auto& metadata = ChromecastPlayer::shared()->lastMediaMetaData();
    // Needs all three: casting, metadata from the receiver, and a channel playing. Without them
    // the texts from the play queue stand.
    if (!casting() || !metadata || !playerInterface_->isPlayingChannel()) return;
    if (auto label = titleLabel()) label->setText(metadata->string(cast::MediaMetadata::kTitleKey).value_or(""));
    if (auto label = subtitle()) label->setText(metadata->string(cast::MediaMetadata::kSubtitleKey).value_or(""));
    if (auto label = datetime()) label->setHidden(true);
}

// Shows what was on at the sought moment. The live element gives the subtitle, the guide entry
// gives picture, title and time span; each can be missing without the other, so they are looked up
// separately.
void FullscreenPlayerChannelViewController::updateInfoWhenScrubbing(float secondsFromNow) {
    if (casting()) return;
    auto sub = subtitle();
    // Compared at the end, so that the fade runs just when the subtitle has really changed and not
    // at each movement of the finger.
    const std::string before = sub ? sub->text() : std::string();
    const base::Date at = base::Date::now().addingTimeInterval(secondsFromNow);
    const auto& manager = PlayQueueManager::shared();
    auto element = manager->currentLiveElementWithDate(at);
    if (element)
        setSubtitleFromElement(element);
    else if (sub)
        sub->setText("");
    auto title = titleLabel();
    auto time = datetime();
    if (auto entry = manager->currentEntryWithNowDate(at)) {
        std::optional<std::string> url;
        // An entry without a picture leaves the URL empty, and the picture shown before stays.
        if (auto image = entry->image()) url = largestImageURL(image);
        setLiveImage(url);
        if (title) title->setText(entry->title().value_or(""));
        const base::Date start = entry->actualStartNSDate();
        // The guide gives a start and an ISO 8601 duration: 10:00 with PT1H30M ends at 11:30.
        const base::Date end = start.addingTimeInterval(ISO8601DurationHelper::parseISO8601Duration(entry->duration()));
        const std::string from = YoxDateFormatter::timeStringHHMM(start), to = YoxDateFormatter::timeStringHHMM(end);
        if (time) {
            time->setText(from + " - " + to);
            time->setAccessibilityLabel(
                formatted(localized("fullscreenplayerchannel.timedurationfromto.accessibility"), from, to));
        }
    } else {
        // Without an entry the time span is emptied for the eye and for VoiceOver, and the
        // channel's own picture returns.
        if (time) {
            time->setText("");
            time->setAccessibilityLabel("");
        }
        setLiveImage(largestImageURL(currentImages_));
        if (title) title->setText(element && element->programTitle() ? *element->programTitle() : std::string());
    }
    // Last resort for the title, after guide and live element.
    if (title && title->text().empty() && currentChannel_ && currentChannel_->title())
        title->setText(*currentChannel_->title());
    if (sub && sub->text() != before) {
        sub->setAlpha(0);
        std::weak_ptr<YoxLabelRegular> weakSub = sub;
        ui::View::animate(0.3, [weakSub] {
            if (auto s = weakSub.lock()) s->setAlpha(1);
        });
    }
}

// ---- Pages

void FullscreenPlayerChannelViewController::updateDetailsView() {
    // Builds the second page anew at each call: the list for a channel with a programme guide,
    // otherwise a label saying that there is none. It ends by applying the page's present state,
    // so it can also run while the page is open.
    auto paging = pagingScrollView();
    if (!paging) return;
    errorView_.reset();
    // Made in both cases. Without a guide its table never enters the window, so its refresh loop
    // ends at the first turn.
    indexPointsVC_ = FullPlayerLiveElementsViewController::init();
    auto table = indexPointsVC_->tableView();
    const bool hasGuide = currentChannel_ && currentChannel_->hasEpg().value_or(false);
    if (hasGuide) {
        // The loader stays until the list has rows.
        LoaderEnabled::addLoader(*table);
        if (auto loader = LoaderEnabled::getLoader(*table)) setTop(loader.get(), 150);
    } else {
        const double h = screenHeight();
        const std::string tabs = h > 600 ? "\t\t\t" : "\t\t";
        auto label = ui::View::make<ui::Label>(gfx::Rect(0, 0, screenWidth(), 200));
        label->setAutoresizingMask(ui::Autoresizing::FlexibleHeight);
        label->setBackgroundColor(gfx::Color::white(0.9, 1.0));
        label->setOpaque(true);
        label->setTextAlignment(gfx::TextAlignment::Left);
        label->setNumberOfLines(0);
        SimpleAttributed::clearAttributedString(*label);
        SimpleAttributed::appendBoldText(*label, tabs);
        SimpleAttributed::appendBoldText(*label, localized("fullscreenplayerchannel.radioguidename"));
        SimpleAttributed::appendBookText(*label, formatted(localized("fullscreenplayerchannel.guidenotavailable"), tabs, tabs));
        if (h > 500) SimpleAttributed::appendBookText(*label, std::string(" \n "));
        SimpleAttributed::setLineSpacing(*label, 1.2f);
        label->setShadowOffset(gfx::Size(1, 1));
        label->setAccessibilityLabel(localized("fullscreenplayerchannel.guidenotavailable.accessibility"));
        errorView_ = label;
    }
    // Taking the old table out of the view also ends the old panel's refresh loop at its next
    // turn.
    if (programDetails_) programDetails_->removeFromSuperview();
    paging->setUserInteractionEnabled(false);
    programDetails_ = errorView_ ? std::static_pointer_cast<ui::View>(errorView_) : std::static_pointer_cast<ui::View>(table);
    const double p = paging->frame().height();
    // The page begins one page height down, and the content is two pages high, so an offset of 0
    // shows the player and one of p the list.
    programDetails_->setFrame(gfx::Rect(0, p, screenWidth(), p));
    paging->addSubview(programDetails_);
    auto weak = weakSelf();
    paging->did_scroll = [weak](ui::ScrollView&) {
        if (auto self = weak.lock()) self->scrollViewDidScroll();
    };
    paging->did_end_dragging = [weak](ui::ScrollView&, bool decelerate) {
        if (auto self = weak.lock()) self->scrollViewDidEndDragging(decelerate);
    };
    paging->did_end_decelerating = [weak](ui::ScrollView&) {
        if (auto self = weak.lock()) self->scrollViewDidEndDecelerating();
    };
    // A width of 1 leaves nothing to scroll sideways.
    paging->setContentSize(gfx::Size(1, 2 * p));
    // The new panel takes the page as it stands: on the list page it
    // refreshes and takes taps.
    const double height = programDetails_->frame().height();
    applyPageState(height > 0 ? static_cast<float>(paging->contentOffset().y / height) : 0.0f);
}

void FullscreenPlayerChannelViewController::applyPageState(float ratio) {
    auto paging = pagingScrollView();
    if (!paging) return;
    // The smallest opening counts as the list page. The paging view then lies on top and takes
    // touches; closed, it lies at the back so that the player's own buttons can be reached.
    const bool details = ratio > 0.001f;
    if (details)
        view()->bringSubviewToFront(paging.get());
    else
        view()->sendSubviewToBack(paging.get());
    paging->setUserInteractionEnabled(details);
    if (indexPointsVC_) indexPointsVC_->setPerformUpdates(details);
}

// Opens or closes the list depending on where the page stands. The scrolling itself is animated,
// and scrollViewDidScroll moves the parts along with it.
void FullscreenPlayerChannelViewController::openPlayList() {
    auto paging = pagingScrollView();
    auto button = openPlayListButton();
    if (!paging) return;
    if (button) button->setAccessibilityLabel("");
    const std::string channelId = currentChannel_ ? currentChannel_->channelId().value_or("") : std::string();
    // Anything but the exact top counts as open, also a page still on its way.
    if (paging->contentOffset().y != 0) {
        paging->setContentOffset(gfx::Point(0, 0), true);
        if (indexPointsVC_) indexPointsVC_->setPerformUpdates(false);
        if (button) button->setAccessibilityLabel(localized("fullscreenplayerchannel.openplaylistbutton.open.accessibility"));
        if (auto play = playPauseButton())
            play->setAccessibilityLabel(localized("fullscreenplayerchannel.playpausebutton.play.accessibility"));
        CommonTracker::shared()->trackEventWithCategory("Live-player", "Playlist-closed", channelId);
        ui::Accessibility::post(ui::AccessibilityNotification::LayoutChanged, titleLabel());
        return;
    }
    // Fixes the bar's starting place before the first opening. It must be done while the offset is
    // still 0, as scrubScrollCenterY gives the compact place later; scrollViewDidScroll keeps a
    // value found in the cache.
    auto cached = cachedProperties_.find("scrubY");
    if ((cached == cachedProperties_.end() || cached->second == 0) && scrubScrollView_) {
        setCentreY(scrubScrollView_.get(), scrubScrollCenterY());
        if (auto bar = playheadBar()) setCentreY(bar.get(), scrubScrollView_->center().y);
        cachedProperties_["scrubY"] = static_cast<float>(scrubScrollView_->frame().minY());
    }
    // Having opened the list once, the user gets no help text the next time the player is loaded.
    base::UserDefaults::standard()->setInteger(1, kHelpTextHiddenKey);
    updateDetailsView();
    ui::Accessibility::post(ui::AccessibilityNotification::LayoutChanged, paging);
    paging->setContentOffset(gfx::Point(0, paging->frame().height()), true);
    // Has to follow updateDetailsView, which makes a new panel and switches its updates off
    // because the page is still closed at that moment.
    if (indexPointsVC_) indexPointsVC_->setPerformUpdates(true);
    if (button) button->setAccessibilityLabel(localized("fullscreenplayerchannel.openplaylistbutton.close.accessibility"));
    if (auto play = playPauseButton())
        play->setAccessibilityLabel(localized("fullscreenplayerchannel.playpausebutton.play.accessibility"));
    CommonTracker::shared()->trackEventWithCategory("Live-player", "Playlist-open", channelId);
}

// Places the movable parts for the present offset. Below 0 the page is being pulled down to close;
// from 0 to one page height the player shrinks to a band above the list. Places are worked out
// from the cached starting values and not from the last frame, so going back and forth adds up no
// error.
void FullscreenPlayerChannelViewController::scrollViewDidScroll() {
    auto paging = pagingScrollView();
    if (!paging) return;
    const float y = static_cast<float>(paging->contentOffset().y);
    auto image = imageView();
    auto reflection = reflectedImageView();
    auto date = datetime();
    auto title = titleLabel();
    auto clock = timeAtPlayhead();
    auto share = shareButton();
    auto play = playPauseButton();
    auto list = openPlayListButton();
    auto buffer = liveBufferButton();
    auto airplay = airplayPosition();
    auto cast = castingTo();
    auto sub = subtitle();
    auto back = back15Seconds();
    auto forward = forward15Seconds();
    auto head = playheadBar();
    auto closeView = closeButton();
    auto help = helptext();
    ui::View* bar = scrubScrollView_.get();

    auto top = [](const std::shared_ptr<ui::View>& v) { return v ? static_cast<float>(v->frame().minY()) : 0.0f; };
    // emplace leaves an existing key alone, which keeps the bar's place stored by openPlayList.
    auto cache = [&](const char* key, float value) { cachedProperties_.emplace(key, value); };
    // One key stands for the whole set. The values are taken at the first scroll, so the layout
    // has to be finished by then.
    if (!cachedProperties_.count("imageViewHeight")) {
        cache("imageViewHeight", image ? static_cast<float>(image->frame().height()) : 0.0f);
        cache("timeAtPlayHeadY", top(clock));
        cache("datetimeY", top(date));
        cache("titleY", top(title));
        cache("scrubY", bar ? static_cast<float>(bar->frame().minY()) : 0.0f);
        cache("sharebuttonY", top(share));
        cache("playpausebuttonY", top(play));
        cache("gradientY", top(gradientView()));
        cache("playListButtonY", top(list));
        cache("livebufferY", top(buffer));
        cache("playpausebuttonX", play ? static_cast<float>(play->center().x) : 0.0f);
    }
    const float imageHeight = cachedProperties_["imageViewHeight"];
    const float clockY = cachedProperties_["timeAtPlayHeadY"];
    const float dateY = cachedProperties_["datetimeY"];
    const float titleY = cachedProperties_["titleY"];
    const float scrubY = cachedProperties_["scrubY"];
    const float shareY = cachedProperties_["sharebuttonY"];
    const float playY = cachedProperties_["playpausebuttonY"];
    const float listY = cachedProperties_["playListButtonY"];
    const float playX = cachedProperties_["playpausebuttonX"];
    auto direct = playDirectButton();
    auto band = bandShade();

    auto change = [](const std::shared_ptr<ui::View>& v, int property, float from, float to, float ratio,
                     int easing = 0) {
        if (v) PropertyChangeHelper::changeProperty(property, *v, from, to, ratio, easing);
    };
    // The play head follows the bar, but no higher than the bar's resting place for the current
    // page.
    auto centreHead = [&] {
        if (head && bar) setCentreY(head.get(), std::max(static_cast<double>(scrubScrollCenterY()), bar->center().y));
    };
    std::shared_ptr<ui::View> barView = scrubScrollView_;
    // The route button keeps to the list button's row, on the list page's
    // band too.
    auto keepRouteWithList = [&] {
        if (!list) return;
        for (const std::shared_ptr<ui::View>& v : {airplayButton_, std::shared_ptr<ui::View>(airplay)})
            setTop(v.get(), list->frame().minY());
    };
    // The fade lies over the reflection wherever that goes.
    auto fadeWithReflection = [&] {
        if (auto fade = gradientView(); fade && reflection) {
            gfx::Rect frame = fade->frame();
            frame.origin.y = reflection->frame().minY();
            frame.size.height = reflection->frame().height();
            fade->setFrame(frame);
        }
    };

    if (y < 0 && !closing_) {
        // A pull of 75 points gives a ratio of 0.5, one of 150 gives 1; beyond that the ratio goes
        // on growing.
        const float r = y / -150.0f;
        change(image, kHeight, imageHeight, imageHeight + 50, r);
        change(reflection, kHeight, imageHeight, imageHeight + 50, r);
        change(reflection, kTop, imageHeight, imageHeight + 50, r);
        fadeWithReflection();
        change(date, kTop, dateY, dateY + 50, r);
        // Bar, play head and clock hold their places in a pull while the parts round them move.
        setTop(bar, scrubY);
        centreHead();
        setTop(clock.get(), clockY);
        change(share, kTop, shareY, shareY + 100, r, 2);
        change(play, kTop, playY, playY + 100, r, 2);
        change(title, kTop, titleY, titleY + 100, r);
        change(list, kTop, listY, listY + 100, r);
        keepRouteWithList();
        // Targets below 0 make a fade finish early: going evenly from 1 to -3, a button is gone at
        // a quarter of the way, so at a pull of 37.5 points.
        change(buffer, kAlpha, 1, -3, r);
        change(direct, kAlpha, 1, -3, r);
        setCentreX(play.get(), playX);
        if (band) band->setAlpha(0);
        change(airplay, kAlpha, 0, 4, r);
        change(cast, kAlpha, 1, -8, r);
        change(date, kAlpha, 1, -8, r);
        for (const std::shared_ptr<ui::View>& v :
             {std::shared_ptr<ui::View>(sub), std::shared_ptr<ui::View>(back), std::shared_ptr<ui::View>(forward), head,
              barView, std::shared_ptr<ui::View>(clock)})
            change(v, kAlpha, 1, -3, r);
        if (closeView) {
            // The close button grows with the pull, to one and a half times its size at 150
            // points.
            const double scale = 1 + 0.5 * (y / -150.0);
            closeView->setTransform(gfx::AffineTransform::makeScale(scale, scale));
        }
    }
    if (y >= 0 && !closing_) {
        setTop(view().get(), 0);
        view()->setAlpha(1);
    }
    const double p = paging->frame().height();
    // Once the list is scrolled past its page height the panel follows the offset and so stays
    // fixed on the screen: with p at 600 and y at 700 its top is 700.
    if (programDetails_) setTop(programDetails_.get(), y > p ? y : p);
    if (y < 0) return;

    const double detailsHeight = programDetails_ ? programDetails_->frame().height() : p;
    // 0 on the player page and 1 with the list fully open; the changes below run on this figure.
    const float q = detailsHeight > 0 ? static_cast<float>(y / detailsHeight) : 0.0f;
    // A pull downwards may have faded these three, so they are made solid again.
    for (const std::shared_ptr<ui::View>& v : {barView, head, std::shared_ptr<ui::View>(clock)})
        if (v) v->setAlpha(1);
    // Picture and reflection both head for a height of 250, and the reflection's top for 250 as
    // well, which keeps it right under the picture.
    change(image, kHeight, imageHeight, 250, q);
    change(reflection, kHeight, imageHeight, 250, q);
    change(reflection, kTop, imageHeight, 250, q);
    fadeWithReflection();
    change(clock, kTop, clockY, 90, q, 2);
    change(barView, kTop, scrubY, static_cast<float>(kDetailsScrubTop), q, 2);
    change(share, kTop, shareY, 195, q, 2);
    change(play, kTop, playY, 180, q, 2);
    change(list, kTop, listY, 195, q);
    keepRouteWithList();
    centreHead();
    change(cast, kAlpha, 1, -4, q);
    change(date, kAlpha, 1, -4, q);
    change(title, kAlpha, 1, -4, q);
    change(sub, kAlpha, 1, -6, q);
    change(back, kAlpha, 1, -8, q);
    change(forward, kAlpha, 1, -8, q);
    // The larger the overshoot, the sooner the part is gone: -16 empties the button after a
    // seventeenth of the way, just where the route placeholder below, going from 0 to 17, is fully
    // visible.
    change(buffer, kAlpha, 1, -16, q);
    change(airplay, kAlpha, 0, 17, q);
    change(help, kAlpha, 1, -20, q);
    // Beyond those: the live button goes with the live buffer button, the
    // picture behind the compact band darkens under its texts, and
    // play/pause moves aside as it rises, clear of the list button.
    change(direct, kAlpha, 1, -16, q);
    change(band, kAlpha, 0, 4, q);
    if (play) {
        const float r = std::clamp(q, 0.0f, 1.0f);
        // Fast at first and slow at the end: half way through, r * (r - 2) is -0.75, so the button
        // has covered three quarters of its way; at 1 it stands at kListPagePlayPauseCenterX. The
        // clamp keeps it from turning back when the page is pulled further.
        setCentreX(play.get(), playX - (kListPagePlayPauseCenterX - playX) * r * (r - 2));
    }
    applyPageState(q);
}

void FullscreenPlayerChannelViewController::scrollViewDidEndDragging(bool) {
    auto paging = pagingScrollView();
    if (!paging) return;
    const auto& pan = paging->panGestureRecognizer();
    const double velocity = pan ? pan->velocityInView(view().get()).y : 0.0;
    // Closes when the page is more than 80 points down and the finger is still moving down as it
    // lets go. Pushing back up before letting go keeps the player open.
    if (velocity > 0 && paging->contentOffset().y < -80) close();
}

void FullscreenPlayerChannelViewController::scrollViewDidEndDecelerating() { showCentreButtonsReleased(); }

// The bar's middle line for the current page. Before the second page exists the ratio is 0, so the
// layout at loading gets the player page's value.
float FullscreenPlayerChannelViewController::scrubScrollCenterY() const {
    auto paging = pagingScrollView_.lock();
    const double detailsHeight = programDetails_ ? programDetails_->frame().height() : 0.0;
    const double q = paging && detailsHeight > 0 ? paging->contentOffset().y / detailsHeight : 0.0;
    if (q > 0.001) return 155;
    double h = std::floor(screenHeight());
    // Short screens count as 450, which gives 315; 568 gives 397.6 and 667 gives 466.9. Above 700
    // the place is fixed at 539.
    if (h < 500) h = 450;
    if (h > 700) return 539;
    return static_cast<float>(0.7 * h);
}

}  // namespace radio
