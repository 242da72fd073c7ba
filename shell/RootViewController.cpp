/*
 * Keeps the application's screens in one navigation stack beside a sliding menu, with the shared
 * mini-player bar at the bottom. The offset of panView is the one source for the menu's position:
 * each scroll copies it to scrollView, the bar and the dimming view. Menu entries go through
 * changeRootScreen, which closes the menu and then replaces the stack's root. A full-screen player
 * is announced by a cover, which a timed check or prepareForFullExitFullScreen takes away again.
 * The cast session callbacks move ChromecastPlayer between local and remote playback. Delayed
 * blocks and callbacks hold the controller weakly and look its state up again when they run.
 */
#include "shell/RootViewController.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/RuntimeSettings.h"
#include "core/SystemLogVC.h"
#include "pages/live/ChannelListViewController.h"
#include "pages/live/FrontPageViewController.h"
#include "pages/live/RadioGuideTableViewController.h"
#include "pages/live/SelectDistrictChannelViewController.h"
#include "pages/players/FullscreenPlayerBackgroundProvider.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "pages/programs/AllProgramsTableViewController.h"
#include "pages/programs/SearchViewController.h"
#include "playback/ChromecastPlayer.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"
#include "playback/TrackerActions.h"
#include "shell/AboutViewController.h"
#include "shell/AccessibilityButton.h"
#include "shell/MenuButtonView.h"
#include "shell/RadioNavigationController.h"
#include "shell/SettingsViewController.h"
#include "uikit/EasyAdding.h"
#include "uikit/ImageWithAlpha.h"
#include "uikit/RefreshablePage.h"
#include "uikit/SegmentedContainerView.h"
#include "uikit/YoxColors.h"
#include "uikit/YxColors.h"

#include "base/Bundle.h"
#include "base/Device.h"
#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/SystemConsole.h"
#include "base/UserDefaults.h"
#include "cast/CastButton.h"
#include "cast/CastContext.h"
#include "cast/CastSession.h"
#include "ui/Accessibility.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

#include <cstdlib>
#include <map>
#include <type_traits>

namespace radio {

// The strings are the outlet names the interface file connects by, so a renamed string has to
// change there too, while the members behind them can be renamed freely.
UI_DEFINE_CONTROLLER_CLASS(RootViewController, ui::ViewController,
    cls.connections()
        .outlet("menuscroll", &RootViewController::menuscroll_)
        .outlet("scrollView", &RootViewController::scrollView_)
        .outlet("panView", &RootViewController::panView_)
        .outlet("menu", &RootViewController::menu_)
        .outlet("bundleVersion", &RootViewController::bundleVersion_)
        .outlet("radioLogoView", &RootViewController::radioLogoView_);
)

namespace {

// The mini-player's interface file names this class; it stays linked with the root.
[[maybe_unused]] const ui::ViewClass& kAccessibilityButtonClass = AccessibilityButton::viewClass();

// Compares class objects by identity, so an instance of a subclass does not match, and null gives
// false. Use isKind where subclasses should count.
template <class T>
bool isExactly(const std::shared_ptr<ui::ViewController>& controller) {
    return controller && &controller->isa() == &T::controllerClass();
}

// Accepts subclasses of T as well. It takes a reference, so callers holding a pointer check it for
// null first, as shieldFrontItemsFromVoiceover does.
template <class T>
bool isKind(const ui::ViewController& controller) {
    return controller.isKindOf(T::controllerClass());
}

// Fills the "%@" places of a localised format in order.
std::string format(std::string text, const std::vector<std::string>& values) {
    // The search goes on behind each inserted value, so a "%@" inside a value is left alone. "%@:
    // %@ (%@)" with "Version", "5.1" and "42" gives "Version: 5.1 (42)". Surplus values are
    // dropped and surplus places stay in the text.
    std::size_t at = 0;
    for (const auto& value : values) {
        at = text.find("%@", at);
        if (at == std::string::npos) break;
        text.replace(at, 2, value);
        at += value.size();
    }
    return text;
}

// The pressed look is the same image at half alpha, so one image name serves both states. The
// accessibility label is needed because the button has no title to read out.
std::shared_ptr<ui::Button> barButton(const std::string& imageName, const std::string& accessibilityLabel,
                                      const gfx::Rect& frame) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    auto image = gfx::Image::named(imageName);
    button->setImage(image, ui::ControlState::Normal);
    button->setImage(ImageWithAlpha::imageWithAlpha(image, 0.5), ui::ControlState::Highlighted);
    button->setAdjustsImageWhenHighlighted(true);
    button->setAccessibilityLabel(accessibilityLabel);
    button->setFrame(frame);
    return button;
}

}  // namespace

const std::shared_ptr<RootViewController>& RootViewController::shared() {
    static base::SharedSlot<RootViewController> slot;
    return slot.get([] { return ui::ViewController::make<RootViewController>("RootViewController"); });
}

RootViewController::RootViewController() = default;

// The pan view and the navigation controller can be held elsewhere and outlive this object, so the
// callbacks installed in setupPanView and createNavigationController are taken off here.
RootViewController::~RootViewController() {
    if (auto pan = panView()) {
        pan->did_scroll = nullptr;
        pan->did_end_decelerating = nullptr;
        pan->did_end_dragging = nullptr;
    }
    if (navigationController_) {
        navigationController_->will_show = nullptr;
        navigationController_->did_show = nullptr;
    }
}

// Blocks capture this instead of a strong pointer: callbacks stored in views the controller owns
// would otherwise form a cycle, and a pending timer would keep the controller alive.
std::weak_ptr<RootViewController> RootViewController::weakSelf() {
    return std::static_pointer_cast<RootViewController>(sharedFromThis());
}

std::string RootViewController::localized(const std::string& key) const {
    return base::Bundle::main()->localizedString(key);
}

// ---- Building the view

void RootViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The interface file is drawn for one phone; the view starts at the screen's size.
    view()->setFrame(ui::Screen::main()->bounds());
    const std::string versionTitle = localized("rootcontroller.version");
    if (RuntimeSettings::isKalo()) {
        radioLogo_ = gfx::Image::named("kalo_logo_topbar");
        if (auto logo = radioLogoView()) logo->setImage(radioLogo_);
    }
    // The order matters here. The navigation view is placed at the right edge of the menu, the pan
    // strip has to be added after that view to lie above it, and updatePanState returns early
    // until both the strip and the navigation controller exist.
    setupPanView();
    createMenu();
    createNavigationController();
    syncViewPositions();
    setupPanRecognizerContainer();
    updatePanState();
    view()->setBackgroundColor(YxColors::yx_pampasColor());

    // The mini-player bar sits at the bottom of the root view, above the content.
    const auto& bar = PlayerContainer::shared();
    // The bar keeps the height it comes with; width and y are set from the screen and the view. In
    // a view 568 high, a 60-point bar starts at y 508.
    gfx::Rect frame = bar->frame();
    frame.size.width = ui::Screen::main()->bounds().width();
    frame.origin.y = view()->frame().height() - frame.height();
    bar->setFrame(frame);
    bar->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
    view()->addSubview(bar);
    // Called a second time because the earlier call found the bar outside this view and left its x
    // alone.
    syncViewPositions();

    if (auto version = bundleVersion()) {
        const auto bundle = base::Bundle::main();
        version->setText(format("%@: %@ (%@)", {versionTitle,
                                                bundle->objectForInfoDictionaryKey("CFBundleShortVersionString").stringValue(),
                                                bundle->objectForInfoDictionaryKey("CFBundleVersion").stringValue()}) +
                         "\n");
        version->setAlpha(kVersionAlpha);
    }
    // The first entry is the front page's, which matches the root that createNavigationController
    // has just put on the stack.
    if (!menuButtons_.empty()) menuButtons_.front()->setEnabled();
    registerCastListeners();
    updateShortcutItems();
}

void RootViewController::viewWillAppear(bool animated) {
    syncViewPositions();
    ui::ViewController::viewWillAppear(animated);
    // Set on the first appearance only, so later appearances cause no further change for those who
    // follow the property.
    if (!readyForDisplay_.get()) readyForDisplay_.set(true);
}

// Lets panView act as an unseen slider: its offset carries the menu position, and the callbacks
// pass each change on to the views that show it.
void RootViewController::setupPanView() {
    auto pan = panView();
    if (!pan) return;
    auto weak = weakSelf();
    pan->did_scroll = [weak](ui::ScrollView&) {
        if (auto self = weak.lock()) {
            self->updatePanState();
            // Has to run before updateDarkView, which takes its x from the bar frame moved here.
            self->syncViewPositions();
            self->updateDarkView();
        }
    };
    pan->did_end_decelerating = [weak](ui::ScrollView&) {
        if (auto self = weak.lock()) self->updatePanState();
    };
    // A drag let go where it settles needs no deceleration to end.
    pan->did_end_dragging = [weak](ui::ScrollView&, bool willDecelerate) {
        if (auto self = weak.lock(); self && !willDecelerate) self->updatePanState();
    };
    // Offset 0 is the open menu and an offset of one pan width the closed one. With menu and pan
    // view both 270 wide, the content is 540 wide and the offset runs from 0 to 270. The content
    // height of 1 leaves nothing to scroll vertically.
    const auto menuWidth = menu() ? menu()->frame().width() : pan->frame().width();
    pan->setContentSize({2 * menuWidth, 1});
    // Starts with the menu closed.
    pan->setContentOffset({pan->frame().width(), 0});
}

void RootViewController::createMenu() {
    auto scroll = scrollView();
    auto items = menuscroll();
    if (auto panel = menu(); panel && scroll) scroll->addSubview(panel);
    if (!items) return;
    // Clears what the interface file put in the list before the entries are stacked up; the
    // version label is pushed back in below them.
    EasyAdding::empty(*items);

    auto weak = weakSelf();
    // Builds one entry and ties it to a member function. The action gets a null sender, which
    // changeRootScreen reads as "refresh, but do not reset", unlike the call from popToFrontpage.
    auto item = [&](const std::string& title, void (RootViewController::*action)(const void*)) {
        auto button = MenuButtonView::viewWithTitle(title, [weak, action] {
            if (auto self = weak.lock()) {
                // Clears the mark on the entries before the action runs, so the previous screen's
                // entry does not stay marked beside the new one.
                self->disableAllButtons();
                ((*self).*action)(nullptr);
            }
        });
        EasyAdding::pushView(*items, button);
        return button;
    };
    fpButton_ = item("Forside", &RootViewController::frontPage);
    allButton_ = item("Alle programmer", &RootViewController::allPrograms);
    settingsButton_ = item(localized("rootcontroller.menutitle.settings"), &RootViewController::settings);
    // A local is enough: feedback opens a link and never becomes the stack's root, so
    // shieldFrontItemsFromVoiceover has no need to move the focus to this entry.
    auto feedbackButton = item(localized("rootcontroller.menutitle.feedback"), &RootViewController::feedback);
    aboutButton_ = item(localized("rootcontroller.about"), &RootViewController::about);

    EasyAdding::pushMargin(*items, kVersionMargin);
    if (auto version = bundleVersion()) {
        EasyAdding::pushView(*items, version);
        // The push decides the label's place in the list; only its x is then corrected.
        gfx::Rect f = version->frame();
        f.origin.x = kVersionX;
        version->setFrame(f);
    }
    // Not the order on screen, where feedback stands above about. The front page entry must stay
    // first, because viewDidLoad marks the front element.
    menuButtons_ = {fpButton_, allButton_, settingsButton_, aboutButton_, feedbackButton};
    std::weak_ptr<ui::ScrollView> weakItems = items;
    base::RunLoop::main().after(kForceScrollDelay, weak, [weakItems] {
        if (auto scroll = weakItems.lock()) EasyAdding::forceScroll(*scroll);
    });
}

void RootViewController::createNavigationController() {
    // Puts the first front page on the stack, hooks up the stack's callbacks and lays the stack's
    // view out to the right of the menu inside scrollView.
    auto front = ui::ViewController::make<FrontPageViewController>();
    navigationController_ = ui::NavigationController::withRoot<RadioNavigationController>(front);
    currentFrontPageViewController_ = front;
    auto weak = weakSelf();
    navigationController_->will_show = [weak](ui::NavigationController&, ui::ViewController& controller, bool) {
        if (auto self = weak.lock()) self->navigationControllerWillShow(controller);
    };
    navigationController_->did_show = [weak](ui::NavigationController&, ui::ViewController& controller, bool) {
        if (auto self = weak.lock()) self->navigationControllerDidShow(controller);
    };

    const auto& navView = navigationController_->view();
    const gfx::Rect root = view()->frame();
    // With no menu panel the content starts at x 0. With a panel ending at 270 and a root 320
    // wide, the content covers 270 to 590, and 590 becomes the scrollable width.
    const double menuRight = menu() ? menu()->frame().maxX() : 0;
    navView->setFrame(gfx::Rect(menuRight, 0, root.width(), root.height() - root.y()));
    navView->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    // Containment goes in this order: add the child, add its view, then tell the child it has
    // moved. Adding the view first would give it a place on screen before it has a parent
    // controller.
    addChildViewController(navigationController_);
    if (auto scroll = scrollView()) {
        scroll->addSubview(navView);
        // The menu and the content beside it; the offset comes from panView.
        scroll->setContentSize({menuRight + root.width(), root.height()});
    }
    navigationController_->didMoveToParentViewController(this);

    auto& bar = navigationController_->navigationBar();
    bar.setClipsToBounds(true);
    auto right = std::make_shared<ui::SwipeGestureRecognizer>();
    right->direction = ui::SwipeDirection::Right;
    // The opening swipe may run beside other recognisers and accepts each touch offered to it, so
    // another gesture on the bar does not shut it out. The closing swipe below keeps the defaults.
    right->should_recognize_simultaneously = [](ui::GestureRecognizer&, ui::GestureRecognizer&) { return true; };
    right->should_receive_touch = [](ui::GestureRecognizer&, const ui::Touch&) { return true; };
    right->addTarget(this, [weak](ui::GestureRecognizer& swipe) {
        // Acts at the end of the swipe, so the other state changes of the same gesture do not open
        // the menu again.
        if (swipe.state() != ui::GestureState::Ended) return;
        if (auto self = weak.lock()) self->openMenu();
    });
    bar.addGestureRecognizer(right);
    auto left = std::make_shared<ui::SwipeGestureRecognizer>();
    left->direction = ui::SwipeDirection::Left;
    left->addTarget(this, [weak](ui::GestureRecognizer& swipe) {
        if (swipe.state() != ui::GestureState::Ended) return;
        if (auto self = weak.lock()) self->closeMenu();
    });
    bar.addGestureRecognizer(left);
}

// Makes the strip at the left edge of the content that carries the pan recogniser while the menu
// is closed, so that a drag elsewhere stays with the screen shown. It has a clear background
// rather than zero alpha, since a view with zero alpha receives no touches.
void RootViewController::setupPanRecognizerContainer() {
    const double menuRight = menu() ? menu()->frame().maxX() : 0;
    panRecognizerContainer_ = ui::View::make(gfx::Rect(menuRight, kPanStripTop, kPanStripWidth, kPanStripHeight));
    panRecognizerContainer_->setBackgroundColor(gfx::Color::clear());
    if (auto scroll = scrollView()) scroll->addSubview(panRecognizerContainer_);
}

// ---- Menu position and the pan gesture

void RootViewController::syncViewPositions() {
    auto pan = panView();
    auto scroll = scrollView();
    if (!pan || !scroll) return;
    // Copies the menu position to the view that really shows menu and content.
    scroll->setContentOffset(pan->contentOffset());
    const auto& bar = PlayerContainer::shared();
    // The bar is shared and may be outside this view, as it is early in viewDidLoad; its frame is
    // then not ours to move.
    if (bar->superview() != view().get()) return;
    gfx::Rect frame = bar->frame();
    // The bar lies in the root view, not in scrollView, so it has to be moved by hand. With a pan
    // width of 270, offset 270 gives x 0 (closed) and offset 0 gives x 270 (open).
    frame.origin.x = pan->frame().width() - scroll->contentOffset().x;
    bar->setFrame(frame);
}

// Counts as open as soon as the offset is more than the tolerance short of the closed position, so
// a half-drawn menu is open too. Without a pan view the answer is false.
bool RootViewController::isMenuOpen() const {
    auto pan = panView();
    return pan && pan->contentOffset().x < pan->frame().width() - kOpenTolerance;
}

bool RootViewController::isShowingSearch() const {
    return navigationController_ && isExactly<SearchViewController>(navigationController_->visibleViewController());
}

// Decides where the one pan recogniser sits and who gets touches, from the stack's depth and the
// menu's position. It can be called at any time and is run again after scrolls, transitions and
// delays, since each of them can change the answer.
void RootViewController::updatePanState() {
    auto pan = panView();
    if (!pan || !panRecognizerContainer_) return;
    const auto& recognizer = pan->panGestureRecognizer();
    // A recogniser taken off its view forgets the finger it follows; while a
    // drag runs it stays, and moves once the finger has lifted.
    const bool dragging =
        recognizer->state() == ui::GestureState::Began || recognizer->state() == ui::GestureState::Changed;
    // Taken off both possible hosts, because the recogniser may sit on either one and is added to
    // at most one below.
    if (!dragging) {
        panRecognizerContainer_->removeGestureRecognizer(recognizer.get());
        view()->removeGestureRecognizer(recognizer.get());
    }
    if (!navigationController_) return;
    // On a pushed screen or in search the menu cannot be dragged open: the strip ignores touches
    // and, unless a drag is running, the recogniser stays detached.
    if (navigationController_->viewControllers().size() >= 2 || isShowingSearch()) {
        panRecognizerContainer_->setUserInteractionEnabled(false);
        return;
    }
    panRecognizerContainer_->setUserInteractionEnabled(true);
    const bool open = isMenuOpen();
    if (!dragging) {
        // While the menu is open a drag anywhere in the view can close it; while it is closed a
        // drag has to start on the strip.
        if (open) view()->addGestureRecognizer(recognizer);
        else panRecognizerContainer_->addGestureRecognizer(recognizer);
    }
    // An open menu switches off touches in the content beside it, and closing switches them on
    // again. The isViewLoaded check keeps this from building a screen's view ahead of its time.
    if (auto visible = navigationController_->visibleViewController(); visible && visible->isViewLoaded())
        visible->view()->setUserInteractionEnabled(!open);
}

void RootViewController::openMenu() { setMenuOpen(true); }

void RootViewController::closeMenu() { setMenuOpen(false); }

// Shared by openMenu and closeMenu. The offset change is animated, so the pan state is worked out
// again after a delay, when the menu has had time to move.
void RootViewController::setMenuOpen(bool open) {
    const bool voiceOver = ui::Accessibility::isVoiceOverRunning();
    if (voiceOver) {
        // The hidden flag doubles as a lock: toggleMenuOpen ignores taps while it is set.
        // enableBurger clears it after the delay below, whichever way the menu went.
        if (burgerButton_) burgerButton_->setAccessibilityElementsHidden(open);
        shieldFrontItemsFromVoiceover(open);
    }
    // Zero shows the menu and one pan width hides it, the same scale as in setupPanView.
    if (auto pan = panView()) pan->setContentOffset({open ? 0 : pan->frame().width(), 0}, true);
    auto weak = weakSelf();
    base::RunLoop::main().after(kPanStateDelay, weak, [weak] {
        if (auto self = weak.lock()) self->updatePanState();
    });
    if (voiceOver)
        base::RunLoop::main().after(kBurgerVoiceOverDelay, weak, [weak] {
            if (auto self = weak.lock()) self->enableBurger();
        });
}

void RootViewController::toggleMenuOpen() {
    base::SystemConsole::log("Toggle menu");
    // The burger is hidden from accessibility while a menu move is settling, so a second tap in
    // that time is dropped instead of turning the move round.
    if (burgerButton_ && burgerButton_->accessibilityElementsHidden()) {
        base::SystemConsole::log("Accessibilityelements hidden");
        return;
    }
    auto pan = panView();
    // The threshold splits the offsets: above it the menu counts as closed and is opened, at or
    // below it the menu is closed. Without a pan view this ends in closeMenu, which copes with
    // that.
    if (pan && pan->contentOffset().x > kToggleThreshold) openMenu();
    else closeMenu();
}

// Closes the menu and runs the block when the animation is over; callers use it to change screens
// out of sight. Unlike setMenuOpen it locks the burger even without VoiceOver, so a tap cannot
// reopen the menu before the new screen is in place.
void RootViewController::closeMenuOnComplete(std::function<void()> block) {
    if (burgerButton_) burgerButton_->setAccessibilityElementsHidden(true);
    shieldFrontItemsFromVoiceover(false);
    std::weak_ptr<ui::ScrollView> weakPan = panView();
    ui::View::animate(
        kCloseOnCompleteDuration, 0, ui::AnimationOptions::BeginFromCurrentState,
        [weakPan] {
            // Set without the scroll view's own animation, because the surrounding animate call
            // supplies the movement and, with it, a completion to hang the block on.
            if (auto pan = weakPan.lock()) pan->setContentOffset({pan->frame().width(), 0});
        },
        [block = std::move(block)](bool) {
            if (block) block();
        });
    auto weak = weakSelf();
    base::RunLoop::main().after(kPanStateDelay, weak, [weak] {
        if (auto self = weak.lock()) self->updatePanState();
    });
    base::RunLoop::main().after(kBurgerVoiceOverDelay, weak, [weak] {
        if (auto self = weak.lock()) self->enableBurger();
    });
}

void RootViewController::enableBurger() {
    // Acts on the button made last. If a new root has brought a new burger meanwhile, that is the
    // one made reachable.
    if (burgerButton_) burgerButton_->setAccessibilityElementsHidden(false);
}

void RootViewController::disableAllButtons() {
    for (const auto& item : menuButtons_) item->setDisabled();
}

void RootViewController::redrawMenu() {
    for (const auto& item : menuButtons_) item->redrawTitle();
}

// Makes a new button for each root shown and points burgerButton_ at it, so that the accessibility
// lock works on the button on screen and not on that of an earlier root.
std::shared_ptr<ui::BarButtonItem> RootViewController::getBurgerButton() {
    auto button = barButton("icon_menu_bar_", localized("rootcontroller.burgerbutton.accessibility"),
                            gfx::Rect(0, 0, 40, 40));
    button->setAccessibilityIdentifier(kMenuButtonIdentifier);
    auto weak = weakSelf();
    button->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->toggleMenuOpen();
    }, ui::ControlEvent::TouchUpInside);
    auto container = ui::View::make(gfx::Rect(0, 0, 50, 38));
    container->addSubview(button);
    burgerButton_ = button;
    return ui::BarButtonItem::withCustomView(container);
}

// Hides the root screen's items from VoiceOver, or shows them again, and moves the focus to the
// menu entry of that screen. For a root of another kind, such as search, just the player bar is
// switched and the focus stays where it is.
void RootViewController::shieldFrontItemsFromVoiceover(bool hidden) {
    auto root = stackRoot();
    std::shared_ptr<MenuButtonView> focus;
    if (root && isKind<FrontPageViewController>(*root)) {
        // The isKind check before it makes the static cast valid; the same holds in the branches
        // below.
        std::static_pointer_cast<FrontPageViewController>(root)->toggleAccessibility(hidden);
        focus = fpButton_;
    } else if (root && isKind<SettingsViewController>(*root)) {
        std::static_pointer_cast<SettingsViewController>(root)->toggleAccessibility(hidden);
        focus = settingsButton_;
    } else if (root && isKind<AllProgramsTableViewController>(*root)) {
        std::static_pointer_cast<AllProgramsTableViewController>(root)->toggleAccessibility(hidden);
        focus = allButton_;
    } else if (root && isKind<AboutViewController>(*root)) {
        std::static_pointer_cast<AboutViewController>(root)->toggleAccessibility(hidden);
        focus = aboutButton_;
    }
    if (focus) ui::Accessibility::post(ui::AccessibilityNotification::ScreenChanged, focus);
    PlayerContainer::shared()->toggleAccessibility(hidden);
}

// ---- The menu's actions

template <class Screen>
void RootViewController::changeRootScreen(const void* sender) {
    // One path for the four menu screens. If the wanted screen is already visible it is refreshed
    // in place; otherwise a fresh one replaces the whole stack behind the transition view.
    if (!navigationController_) return;
    auto visible = navigationController_->visibleViewController();
    auto weak = weakSelf();
    // Looks at the visible screen, not the root. With a page pushed on top of the front page, the
    // front page entry therefore builds a new root, which also drops the pushed page.
    if (isExactly<Screen>(visible)) {
        std::weak_ptr<ui::ViewController> weakVisible = visible;
        // The screen is held weakly and checked again, because it can leave the stack while the
        // menu closes. A non-null sender, as from popToFrontpage, also returns the front page to
        // its initial state.
        auto refresh = [weakVisible, reset = sender != nullptr] {
            auto shown = std::static_pointer_cast<Screen>(weakVisible.lock());
            if (!shown) return;
            shown->refreshContent();
            if constexpr (std::is_same_v<Screen, FrontPageViewController>) {
                if (reset) shown->resetToInitial();
            } else {
                (void)reset;
            }
        };
        // Settings are refreshed at once while the menu slides away; the other screens wait until
        // it has closed.
        if constexpr (std::is_same_v<Screen, SettingsViewController>) {
            closeMenu();
            refresh();
        } else {
            closeMenuOnComplete(refresh);
        }
        return;
    }
    // The transition view goes up first, so the swap in the completion happens underneath it;
    // fadeOutDarkView then uncovers the new root.
    fadeInDarkView();
    closeMenuOnComplete([weak] {
        auto self = weak.lock();
        if (!self || !self->navigationController_) return;
        auto& nav = *self->navigationController_;
        if constexpr (std::is_same_v<Screen, FrontPageViewController>) {
            auto front = ui::ViewController::make<FrontPageViewController>();
            self->currentFrontPageViewController_ = front;
            // Gives the page its final size before it enters the stack.
            front->view()->setFrame(nav.view()->bounds());
            nav.setViewControllers({front}, false);
        } else if constexpr (std::is_same_v<Screen, AboutViewController>) {
            auto screen = ui::ViewController::make<AboutViewController>();
            CommonTracker::shared()->trackScreen(TrackerActions::ABOUT_APP());
            nav.setViewControllers({screen}, false);
            // The navigation bar may still be hidden, since navigationControllerWillShow hides it
            // for the radio guide, so a new root brings it back.
            nav.setNavigationBarHidden(false, false);
        } else {
            nav.setNavigationBarHidden(false, false);
            auto screen = ui::ViewController::make<Screen>();
            // Front page and about have branches of their own above, so a screen that is not
            // settings is the list of all programmes here.
            CommonTracker::shared()->trackScreen(std::is_same_v<Screen, SettingsViewController>
                                                     ? TrackerActions::SETTINGS()
                                                     : TrackerActions::ALL_PROGRAMS());
            nav.setViewControllers({screen}, false);
        }
        self->fadeOutDarkView();
    });
}

void RootViewController::frontPage(const void* sender) { changeRootScreen<FrontPageViewController>(sender); }

void RootViewController::allPrograms(const void* sender) { changeRootScreen<AllProgramsTableViewController>(sender); }

void RootViewController::settings(const void* sender) { changeRootScreen<SettingsViewController>(sender); }

void RootViewController::about(const void* sender) { changeRootScreen<AboutViewController>(sender); }

// Follows the same steps as changeRootScreen, but builds a new log screen even when one is
// visible, and tracks nothing.
void RootViewController::systemLog(const void* sender) {
    if (!navigationController_) return;
    fadeInDarkView();
    auto weak = weakSelf();
    closeMenuOnComplete([weak] {
        auto self = weak.lock();
        if (!self || !self->navigationController_) return;
        self->navigationController_->setViewControllers({ui::ViewController::make<SystemLogVC>()}, false);
        self->fadeOutDarkView();
    });
}

void RootViewController::feedback(const void* sender) { ui::Application::shared()->openURL(RuntimeSettings::feedbackLink()); }

// The sender only has to be non-null: it makes changeRootScreen reset a front page that is already
// showing, not just refresh it.
void RootViewController::popToFrontpage() { frontPage(this); }

// ---- The navigation stack

std::shared_ptr<ui::ViewController> RootViewController::stackRoot() const {
    if (!navigationController_ || navigationController_->viewControllers().empty()) return nullptr;
    return navigationController_->viewControllers().front();
}

// Before the navigation controller exists, the controller presented over this one stands in; the
// result can be null, which isExactly accepts.
std::shared_ptr<ui::ViewController> RootViewController::visibleViewController() const {
    if (navigationController_) return navigationController_->visibleViewController();
    return presentedViewController();
}

// Dresses a screen just before it appears. For a root it installs the burger and the cast or
// search items and loosens the pop gesture, which navigationControllerDidShow tightens again.
void RootViewController::navigationControllerWillShow(ui::ViewController& controller) {
    auto& nav = *navigationController_;
    // The guide goes without a navigation bar. Series pages are excepted by name, so they keep it
    // even where they count as a kind of guide.
    if (isKind<RadioGuideTableViewController>(controller) && !isKind<SeriesPageViewController>(controller))
        nav.setNavigationBarHidden(true, true);
    // Pushed screens keep their own bar items; what follows is for the root alone.
    if (nav.viewControllers().size() != 1) return;
    controller.navigationItem().setLeftBarButtonItem(getBurgerButton());
    auto& pop = nav.interactivePopGestureRecognizer();
    // Holds for the length of the transition; navigationControllerDidShow sets both hooks back to
    // null.
    pop.should_recognize_simultaneously = [](ui::GestureRecognizer&, ui::GestureRecognizer&) { return true; };
    pop.should_receive_touch = [](ui::GestureRecognizer&, const ui::Touch&) { return true; };
    if (isKind<FrontPageViewController>(controller)) {
        controller.navigationItem().setRightBarButtonItem(getSearchAndCastButtons());
    } else {
        auto item = getCastButton();
        std::optional<gfx::Size> size;
        if (isKind<AllProgramsTableViewController>(controller)) size = gfx::Size{40, 35};
        else if (isKind<SettingsViewController>(controller) || isKind<AboutViewController>(controller))
            size = gfx::Size{40, 40};
        // The origin is kept and the container narrowed from its 80 by 40, which leaves no empty
        // half where the front page has its search button. Other kinds of root keep the full size.
        if (size) item->customView()->setFrame(gfx::Rect(item->customView()->frame().origin, *size));
        controller.navigationItem().setRightBarButtonItem(item);
    }
    // With VoiceOver the burger must stay reachable, so this undoes the hiding done at the top for
    // a root guide. Search is left to manage the bar itself.
    if (ui::Accessibility::isVoiceOverRunning() && !isKind<SearchViewController>(controller))
        nav.setNavigationBarHidden(false, false);
}

void RootViewController::navigationControllerDidShow(ui::ViewController& controller) {
    // The transition is over, so the pop gesture returns to its default rules.
    auto& pop = navigationController_->interactivePopGestureRecognizer();
    pop.should_recognize_simultaneously = nullptr;
    pop.should_receive_touch = nullptr;
    updatePanState();
    if (!isKind<SearchViewController>(controller)) queueCastIntroduction();
}

void RootViewController::presentViewController(const std::shared_ptr<ui::ViewController>& controller, bool animated,
                                               std::function<void()> completion) {
    if (!controller) return;
    controller->view()->setFrame(view()->bounds());
    // Tells the cover's watchdog that the awaited player has arrived. Other controllers presented
    // over the cover do not count, so the watchdog still checks those.
    if (fullScreenCover_ && (isExactly<FullscreenPlayerChannelViewController>(controller) ||
                             isExactly<FullscreenPlayerOnDemandViewController>(controller)))
        playerOpenedOverCover_ = true;
    auto weak = weakSelf();
    ui::ViewController::presentViewController(controller, animated, [weak, completion = std::move(completion)] {
        if (completion) completion();
        // preferredStatusBarStyle asks the presented controller first, so the style is read again
        // once the presentation is complete.
        if (auto self = weak.lock()) self->setNeedsStatusBarAppearanceUpdate();
    });
}

void RootViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    // Asked before the dismissal, while the player is still the visible controller; afterwards the
    // answer would be false and the page below would not be refreshed.
    if (isFullscreenPlayerOpen()) refreshFrontPages();
    auto weak = weakSelf();
    ui::ViewController::dismissViewControllerAnimated(animated, [weak, completion = std::move(completion)] {
        if (completion) completion();
        if (auto self = weak.lock()) self->setNeedsStatusBarAppearanceUpdate();
    });
}

ui::StatusBarStyle RootViewController::preferredStatusBarStyle() const {
    if (auto presented = presentedViewController()) return presented->preferredStatusBarStyle();
    auto visible = visibleViewController();
    return visible ? visible->preferredStatusBarStyle() : ui::StatusBarStyle::Default;
}

// Replaces the stack with the search screen, laid over a snapshot of the current view so that the
// change is not seen. Something presented has to go first, or the snapshot would be taken with it
// still up.
void RootViewController::search() {
    if (!navigationController_) return;
    auto weak = weakSelf();
    auto open = [weak] {
        auto self = weak.lock();
        if (!self || !self->navigationController_) return;
        auto screen = SearchViewController::initWithOverlay(self->view()->snapshotView(false));
        // Handed over now, because setViewControllers below drops the old root from the stack.
        screen->setPreviousVC(self->stackRoot());
        // Over the snapshot taken just before; the search screen hides the
        // bar again as it appears.
        self->navigationController_->setNavigationBarHidden(false, false);
        // The block owns the search screen until it is installed; nothing else here holds it
        // during the delay.
        base::RunLoop::main().after(kSearchInstallDelay, weak, [weak, screen] {
            if (auto self = weak.lock(); self && self->navigationController_)
                self->navigationController_->setViewControllers({screen}, false);
        });
    };
    if (presentedViewController()) {
        prepareForFullExitFullScreen();
        dismissViewControllerAnimated(false, open);
    } else {
        open();
    }
}

void RootViewController::refreshFrontPages() {
    auto root = stackRoot();
    // A root that is not refreshable, or no root at all, gives a null pointer here, and the call
    // does nothing.
    if (auto* page = dynamic_cast<RefreshablePage*>(root.get())) page->refreshContent();
}

// Adds the bottom edge of the navigation bar and the height of the front page's segments: a bar
// ending at 64 with 40-point segments gives 104. A missing part adds nothing.
double RootViewController::heightOfNavigation() const {
    double height = 0;
    if (navigationController_) height = navigationController_->navigationBar().frame().maxY();
    if (auto front = currentFrontPageViewController(); front && front->segmented())
        height += front->segmented()->frame().height();
    return height;
}

// Passes the request on to the front page's channel list. Without a list nothing is shown and
// onComplete is not called.
void RootViewController::presentDistrictChannelsOnComplete(std::function<void()> onComplete) {
    auto front = currentFrontPageViewController();
    if (auto list = front ? front->channelListViewController() : nullptr)
        list->presentDistrictChannelsOnComplete(std::move(onComplete));
}

// Puts a new front page at the root at once, without the fade and the menu closing of
// changeRootScreen, and brings the menu's marking into line.
std::shared_ptr<FrontPageViewController> RootViewController::makeFrontPageRoot() {
    auto front = ui::ViewController::make<FrontPageViewController>();
    currentFrontPageViewController_ = front;
    if (navigationController_) {
        front->view()->setFrame(navigationController_->view()->bounds());
        navigationController_->setViewControllers({front}, false);
    }
    disableAllButtons();
    if (fpButton_) fpButton_->setEnabled();
    return front;
}

void RootViewController::whenChannelListExists(std::function<void()> action) {
    // With settings, about or all programmes as the root no front page may
    // be left; the channel lives on one, so one becomes the root.
    auto front = currentFrontPageViewController();
    if (!front) front = makeFrontPageRoot();
    // Null values are filtered out and one value is taken, so the action runs at most once, when a
    // list is there. The subscription also ends when this controller goes away.
    front->channelListViewControllerProperty()
        .values()
        .filter([](const std::shared_ptr<ChannelListViewController>& list) { return list != nullptr; })
        .take(1)
        .takeUntil(std::weak_ptr<const void>(weakSelf()))
        .subscribe([action = std::move(action)](const std::shared_ptr<ChannelListViewController>&) { action(); });
}

void RootViewController::playLastPlayedDirectChannel() {
    auto weak = weakSelf();
    // The block looks the front page and its list up again rather than keeping them, so it works
    // on those that are current when it runs.
    whenChannelListExists([weak] {
        auto self = weak.lock();
        auto front = self ? self->currentFrontPageViewController() : nullptr;
        if (auto list = front ? front->channelListViewController() : nullptr) list->playLastPlayedDirectChannel();
    });
}

void RootViewController::openChannelWithId(const std::string& channelId, bool isDistrict) {
    auto weak = weakSelf();
    whenChannelListExists([weak, channelId, isDistrict] {
        auto self = weak.lock();
        if (!self) return;
        auto open = [weak, channelId, isDistrict] {
            auto self = weak.lock();
            auto front = self ? self->currentFrontPageViewController() : nullptr;
            if (auto list = front ? front->channelListViewController() : nullptr)
                list->openChannelWithId(channelId, isDistrict);
        };
        // The channel opens only after what is presented has gone and the old cover has been
        // cleared, so that the cleanup cannot take away a cover put up for the new channel.
        if (self->presentedViewController()) {
            self->dismissViewControllerAnimated(false, [weak, open] {
                if (auto self = weak.lock()) self->prepareForFullExitFullScreen();
                open();
            });
        } else {
            open();
        }
    });
}

// The 80-point container is split in two: the cast button lies in the left 40 points and the
// search button starts at x 40.
std::shared_ptr<ui::BarButtonItem> RootViewController::getSearchAndCastButtons() {
    auto container = ui::View::make(gfx::Rect(0, 0, 80, 40));
    container->addSubview(getCastButtonBase());
    auto button = barButton("icon_search2_", localized("searchcontroller.searchbutton.placeholder"),
                            gfx::Rect(40, 0, 40, 40));
    button->setAccessibilityIdentifier(kSearchButtonIdentifier);
    auto weak = weakSelf();
    button->addTarget(this, [weak](ui::Control&) {
        if (auto self = weak.lock()) self->search();
    }, ui::ControlEvent::TouchUpInside);
    container->addSubview(button);
    return ui::BarButtonItem::withCustomView(container);
}

std::shared_ptr<ui::BarButtonItem> RootViewController::getCastButton() {
    auto container = ui::View::make(gfx::Rect(0, 0, 80, 40));
    container->addSubview(getCastButtonBase());
    return ui::BarButtonItem::withCustomView(container);
}

// ---- The full-screen cover

void RootViewController::prepareForFullScreenWithChannelId(const std::optional<std::string>& channelId) {
    const auto& facade = PlayerInterface::shared();
    // A channel that already plays on a receiver needs no full-screen player here, so no cover
    // goes up and the mini-player stays. The switching flag is cleared in either case.
    if (facade->isConnectedToCastDevice() && facade->isPlayingChannel())
        base::SystemConsole::log(" NO FSP needed");
    else
        prepareForFullScreenWithChannelId(channelId, float(kCoverFadeIn));
    ChromecastPlayer::shared()->setIsSwitchingCastTargets(false);
}

// Goes straight to the cover, without the cast check and without touching the switching flag.
void RootViewController::fastPrepareForFullScreenWithChannelId(const std::optional<std::string>& channelId) {
    prepareForFullScreenWithChannelId(channelId, float(kFastCoverFadeIn));
}

// Raises a coloured cover while the player is being prepared, slides the mini-player off the
// bottom and starts a watchdog. prepareForFullExitFullScreen is the counterpart that undoes the
// cover and the bar's move.
void RootViewController::prepareForFullScreenWithChannelId(const std::optional<std::string>& channelId, float duration) {
    const gfx::Rect rootFrame = view()->frame();
    auto cover = ui::View::make(rootFrame);
    const gfx::Color color = YoxColors::fullscreenBackgroundColorForChannelId(channelId);
    cover->setBackgroundColor(gfx::Color::pattern(FullscreenPlayerBackgroundProvider::fullscreenPlayerBackgroundWithColor(color)));
    cover->setAlpha(0);
    view()->addSubview(cover);
    // A cover still standing from an earlier request goes once the new one
    // covers the screen, so that no forgotten cover blocks the screen.
    auto previous = fullScreenCover_;
    fullScreenCover_ = cover;
    // A new cover has no player over it yet. A value left over from an earlier cover would silence
    // the new watchdog.
    playerOpenedOverCover_ = false;
    ui::View::animate(
        duration, [&] { cover->setAlpha(1); },
        [previous](bool) {
            if (previous) previous->removeFromSuperview();
        });
    const auto& bar = PlayerContainer::shared();
    // The bar's top goes to the bottom edge of the root, for example from y 508 to y 568, while it
    // fades.
    ui::View::animate(kMiniPlayerSlideOut, [&] {
        gfx::Rect frame = bar->frame();
        frame.origin.y = rootFrame.height();
        bar->setFrame(frame);
        bar->setAlpha(0);
    });
    // Weak, so that the timer does not keep a removed cover alive; the watchdog then sees null and
    // stops.
    std::weak_ptr<ui::View> weakCover = cover;
    auto weak = weakSelf();
    base::RunLoop::main().after(kCoverWatchdog, weak, [weak, weakCover] {
        if (auto self = weak.lock()) self->coverWatchdogFired(weakCover);
    });
}

void RootViewController::coverWatchdogFired(const std::weak_ptr<ui::View>& cover) {
    // Each watchdog looks after its own cover only, and only while no
    // full-screen player has opened over it.
    auto watched = cover.lock();
    // Identity decides: after a second request the first timer finds another cover in
    // fullScreenCover_ and leaves it to its own timer.
    if (!watched || watched != fullScreenCover_ || playerOpenedOverCover_) return;
    exitIfFullscreenPlayerFails();
}

void RootViewController::exitIfFullscreenPlayerFails() {
    if (isFullscreenPlayerOpen()) return;
    // The district chooser is a step on the way to a channel, so neither it nor the cover is taken
    // down while it is presented.
    if (isExactly<SelectDistrictChannelViewController>(presentedViewController())) return;
    if (presentedViewController()) dismissViewControllerAnimated(false);
    // Runs after the dismissal has been asked for, so the cover is removed and the mini-player is
    // back in place whether or not something was presented.
    prepareForFullExitFullScreen();
}

// Returns the screen to its state without a player. It can be called with no cover standing; then
// it just puts the bar back.
void RootViewController::prepareForFullExitFullScreen() {
    setNeedsStatusBarAppearanceUpdate();
    if (fullScreenCover_) {
        fullScreenCover_->setAlpha(0);
        fullScreenCover_->removeFromSuperview();
        fullScreenCover_.reset();
    }
    const auto& bar = PlayerContainer::shared();
    // The bar is placed in the root's view once that is built.
    if (isViewLoaded()) {
        gfx::Rect frame = bar->frame();
        // Bottom edge again: a view 568 high and a 60-point bar give y 508. The x is left to
        // syncViewPositions.
        frame.origin.y = view()->frame().height() - frame.height();
        bar->setFrame(frame);
    }
    bar->setAlpha(1.0);
}

bool RootViewController::isFullscreenPlayerOpen() const {
    auto visible = visibleViewController();
    return isExactly<FullscreenPlayerChannelViewController>(visible) ||
           isExactly<FullscreenPlayerOnDemandViewController>(visible);
}

void RootViewController::updateOpenFullscreenPlayer() {
    if (!isFullscreenPlayerOpen()) return;
    auto visible = visibleViewController();
    if (auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(visible))
        live->updateDisplayElements();
    else if (auto onDemand = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(visible))
        onDemand->updateDisplayElements();
}

void RootViewController::updateOpenFullscreenPlayerChannel(const std::shared_ptr<ChannelDO>& channel) {
    // The player must be open and the bar must be playing a channel; while a programme plays, a
    // channel update is dropped. The on-demand variant below mirrors this.
    if (!isFullscreenPlayerOpen() || !PlayerContainer::shared()->isPlayingChannel()) return;
    if (auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(visibleViewController()))
        live->setChannel(channel);
}

void RootViewController::updateOpenFullscreenPlayerOnDemand(const std::shared_ptr<MediaElementDO>& element) {
    if (!isFullscreenPlayerOpen() || !PlayerContainer::shared()->isPlayingProgram()) return;
    if (auto onDemand = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(visibleViewController()))
        onDemand->setMediaElement(element);
}

// ---- The menu dim view and the transition view

void RootViewController::updateDarkView() {
    const auto& bar = PlayerContainer::shared();
    if (!darkView_) {
        darkView_ = ui::View::make(view()->frame());
        darkView_->setBackgroundColor(gfx::Color::black());
        darkView_->setAlpha(kDarkViewAlpha);
        // Lets touches through, so that a drag on the dimmed content still reaches the view below
        // and can close the menu.
        darkView_->setUserInteractionEnabled(false);
    }
    if (isMenuOpen()) {
        if (!darkView_->superview()) {
            darkView_->setFrame(view()->frame());
            view()->addSubview(darkView_);
            darkView_->setAlpha(kDarkViewAlpha);
        }
        gfx::Rect frame = darkView_->frame();
        // Takes the bar's x, which syncViewPositions has just set, so the dimming moves with the
        // content and leaves the menu bright.
        frame.origin.x = bar->frame().x();
        darkView_->setFrame(frame);
        bar->setUserInteractionEnabled(false);
    } else {
        darkView_->removeFromSuperview();
        bar->setUserInteractionEnabled(true);
    }
}

// Despite its name this shows the light transition view, not the black one of updateDarkView. It
// hides the content area while changeRootScreen or systemLog swaps the root.
void RootViewController::fadeInDarkView() {
    if (!transitionView_) {
        transitionView_ = ui::View::make(view()->frame());
        transitionView_->setBackgroundColor(gfx::Color::white(kTransitionWhite, 1));
        transitionView_->setAlpha(0);
    }
    auto view = transitionView_;
    // Removing and adding again brings the view to the front of scrollView, and the alpha starts
    // from zero even if an earlier fade was cut short.
    view->removeFromSuperview();
    view->setAlpha(0);
    if (auto scroll = scrollView()) scroll->addSubview(view);
    gfx::Rect frame = this->view()->frame();
    if (navigationController_) {
        const auto& bar = navigationController_->navigationBar();
        frame.origin.x = navigationController_->view()->frame().x();
        // Starts right below the navigation bar: a bar at y 20 with height 44 gives y 64.
        frame.origin.y = bar.frame().height() + bar.frame().y();
    }
    view->setFrame(frame);
    ui::View::animate(kTransitionFadeIn, [&] { view->setAlpha(1); });
    if (auto visible = navigationController_ ? navigationController_->visibleViewController() : nullptr) {
        // The bar itself is not covered, so the outgoing screen's items and title are cleared by
        // hand.
        visible->navigationItem().setRightBarButtonItem(nullptr);
        visible->navigationItem().setTitleView(nullptr);
    }
}

void RootViewController::fadeOutDarkView() {
    if (!transitionView_) return;
    std::weak_ptr<ui::View> weakView = transitionView_;
    ui::View::animate(
        kTransitionFadeOut, [&] { transitionView_->setAlpha(0); },
        [weakView](bool) {
            if (auto view = weakView.lock()) view->removeFromSuperview();
        });
}

// ---- Cast buttons, the cast sessions and the introduction

std::shared_ptr<cast::CastButton> RootViewController::getCastButtonBase() {
    auto button = ui::View::make<cast::CastButton>(gfx::Rect(6, 6, 24, 24));
    button->setTintColor(gfx::Color::black());
    button->setAccessibilityLabel("chromecast");
    button->setAccessibilityIdentifier(kCastButtonIdentifier);
    return button;
}

void RootViewController::setCastButton(const std::shared_ptr<ui::View>& button, const gfx::Color& color,
                                       gfx::Point offsets) {
    if (!button) return;
    button->setTintColor(color);
    gfx::Rect frame = button->frame();
    // The x offset is counted from the screen's right edge to the button's left edge: 320 wide
    // with an offset of 40 gives x 280. The y offset is counted from the top.
    frame.origin.x = ui::Screen::main()->bounds().width() - offsets.x;
    frame.origin.y = offsets.y;
    button->setFrame(frame);
}

void RootViewController::registerCastListeners() {
    auto context = cast::CastContext::sharedInstance();
    // Without a cast context there are no sessions to follow, and the rest of the controller works
    // as it is.
    if (!context) return;
    auto self = sharedFromThis();
    sessionManager_ = context->sessionManager();
    // The pointer given shares ownership with the controller but points at its listener base, so
    // its lifetime is tied to the whole object.
    sessionManager_->addListener(std::shared_ptr<cast::SessionManagerListener>(self, this));
    castDiscovery_ = context->discoveryManager();
    castDiscovery_->addListener(std::shared_ptr<cast::DiscoveryManagerListener>(self, this));
}

namespace {
std::string friendlyNameOf(const cast::SessionManagerListener::SessionPtr& session) {
    return session && session->device() ? session->device()->friendlyName() : std::string();
}
}  // namespace

// Moves playback to a newly connected receiver. The steps depend on their order: the local state
// is read first, then the mode turns remote, the old cast state is cleared, and a transfer is
// started if something was playing.
void RootViewController::didStartSession(cast::SessionManager&, const SessionPtr& session) {
    const auto& sender = ChromecastPlayer::shared();
    // Asked before the mode turns remote: what the person was listening to
    // on the device goes on on the receiver.
    const bool devicePlays = PlayerInterface::shared()->isPlayingOnLocalPlayer();
    sender->setWillResume(false);
    sender->setRemotePlayback(true);
    // Tracked before the player below is dismissed, because the screen name depends on whether it
    // is open.
    CommonTracker::shared()->trackEventWithCategory(nameOfVisibleViewcontroller(), TrackerActions::CHROMECAST_CONNECT(),
                                                    TrackerActions::CHROMECAST_ACTION_CONNECTED());
    const auto& bar = PlayerContainer::shared();
    // A channel goes on at the receiver, so its full-screen player closes; an on-demand player
    // stays open.
    if (isFullscreenPlayerOpen() && bar->isPlayingChannel()) {
        prepareForFullExitFullScreen();
        dismissViewControllerAnimated(true);
    }
    bar->setupMediaAnalytics(nullptr);
    // Asked with the mode remote already: the receiver's last known state.
    const bool receiverPlays = PlayerInterface::shared()->isPlaying();
    sender->setDeviceName(friendlyNameOf(session));
    bar->pauseDevice();
    // Forgets what an earlier session had loaded: no current item, and -1 for the start index and
    // the offset instead of a real position.
    sender->setMediaNotLoaded(true);
    sender->setCurrentChromecastItem("");
    bar->setChannelStartIndex(-1.0);
    sender->setCastingOffset(-1);
    sender->setRemotePlayback(true);
    // Transfers playback if the device or the receiver was playing, unless the receiver already
    // has a queue, which is then left as it is. After a transfer the media no longer counts as not
    // loaded.
    if ((devicePlays || receiverPlays) && !sender->hasRemotePlayQueue()) {
        sender->switchCastToNewTarget();
        sender->setMediaNotLoaded(false);
    }
    std::weak_ptr<PlayerContainer> weakBar = bar;
    // Gives the receiver two seconds before the bar's play state is updated, and does nothing if
    // the bar is gone by then.
    base::RunLoop::main().after(2.0, weakBar, [weakBar] {
        if (auto container = weakBar.lock()) container->playPauseUpdated(nullptr);
    });
}

void RootViewController::willResumeCastSession(cast::SessionManager&, const SessionPtr&) {
    // Silences the device while the old session is being taken up again. didResumeSession clears
    // the flag set here.
    if (const auto& controller = PlayerContainer::shared()->playerController()) controller->pause();
    ChromecastPlayer::shared()->setWillResume(true);
}

// Takes up a session that already exists, so in contrast to didStartSession nothing is cleared
// here and no item is sent from the device.
void RootViewController::didResumeSession(cast::SessionManager&, const SessionPtr& session) {
    const auto& sender = ChromecastPlayer::shared();
    sender->setWillResume(false);
    sender->setDeviceName(friendlyNameOf(session));
    sender->resumeCastingSession(session);
    if (const auto& controller = PlayerContainer::shared()->playerController()) controller->pause();
    PlayerContainer::shared()->setupMediaAnalytics(nullptr);
    sender->setRemotePlayback(true);
}

void RootViewController::didEndSession(cast::SessionManager&, const SessionPtr&, const base::ErrorPtr& error) {
    ChromecastPlayer::shared()->setDeviceName("");
    std::string label;
    // The error decides the tracked label and the log line; the return to local playback is the
    // same either way.
    if (error) {
        base::SystemConsole::log("The Casting session has ended with an error: " + error->description());
        label = TrackerActions::CHROMECAST_ACTION_DISCONNECTED_ERROR();
    } else {
        base::SystemConsole::log("The Casting session has ended.");
        label = TrackerActions::CHROMECAST_ACTION_DISCONNECTED();
    }
    CommonTracker::shared()->trackEventWithCategory(nameOfVisibleViewcontroller(), TrackerActions::CHROMECAST_CONNECT(),
                                                    label);
    // Comes last, so the event above is tracked before playback changes hands.
    ChromecastPlayer::shared()->switchToLocalPlayback();
}

// Differs from didFailToStartSession only in the label. Both fall back to local mode.
void RootViewController::didFailToStartCastSession(cast::SessionManager&, const SessionPtr&, const base::Error&) {
    CommonTracker::shared()->trackEventWithCategory(nameOfVisibleViewcontroller(), TrackerActions::CHROMECAST_CONNECT(),
                                                    TrackerActions::CHROMECAST_ACTION_START_CAST_FAILED());
    ChromecastPlayer::shared()->setRemotePlayback(false);
}

void RootViewController::didFailToStartSession(cast::SessionManager&, const SessionPtr&, const base::Error&) {
    CommonTracker::shared()->trackEventWithCategory(nameOfVisibleViewcontroller(), TrackerActions::CHROMECAST_CONNECT(),
                                                    TrackerActions::CHROMECAST_ACTION_START_SESSION_FAILED());
    ChromecastPlayer::shared()->setRemotePlayback(false);
}

void RootViewController::didUpdateDeviceList() { queueCastIntroduction(); }

void RootViewController::queueCastIntroduction() {
    auto weak = weakSelf();
    // Puts the work off to a later turn of the run loop, so it does not run inside the transition
    // or device callback that asked for it. Context and devices are therefore checked inside the
    // block.
    base::RunLoop::main().after(0, weak, [weak] {
        auto self = weak.lock();
        auto context = cast::CastContext::sharedInstance();
        if (!self || !context || !context->discoveryManager()->hasDiscoveredDevices()) return;
        // The call returns true when the introduction is really shown, so repeated requests from
        // screens and device updates do not track it again.
        if (context->presentCastInstructionsViewControllerOnce())
            CommonTracker::shared()->trackEventWithCategory(self->nameOfVisibleViewcontroller(),
                                                            TrackerActions::CHROMECAST_INTRO(),
                                                            TrackerActions::CHROMECAST_DISPLAYED());
    });
}

// ---- Shortcut items and the screen name

void RootViewController::updateShortcutItems() {
    // Parsing stops at the second dot, so "10.3.1" counts as 10.3 and "8.4" returns here.
    // Comparing as numbers matters, since as text "10" would sort before "9". Home screen
    // shortcuts came with version 9.
    if (std::strtod(base::Device::systemVersion().c_str(), nullptr) < 9.0) return;
    std::string channel = base::UserDefaults::standard()->stringForKey(kLastPlayedChannelKey).value_or("");
    // Covers both a missing entry and a stored empty name, so the title below has a channel name
    // to show.
    if (channel.empty()) channel = RuntimeSettings::defaultFreshInstallChannelName();
    ui::ApplicationShortcutItem searchItem;
    searchItem.type = kShortcutItemSearch;
    searchItem.localizedTitle = localized("shortcutitem.search");
    searchItem.icon = ui::ShortcutIcon::Search;
    ui::ApplicationShortcutItem latestItem;
    latestItem.type = kShortcutItemLatest;
    latestItem.localizedTitle = format(localized("shortcutitem.latestchannel"), {channel});
    latestItem.icon = ui::ShortcutIcon::Play;
    ui::Application::shared()->setShortcutItems({searchItem, latestItem});
}

// Gives the name used in tracking, from the interface file name of the stack's root. A page pushed
// on top does not change it, but an open full-screen player does: over the front page the result
// is "Player".
std::string RootViewController::nameOfVisibleViewcontroller() const {
    static const std::map<std::string, std::string> screenNames = {
        {"FrontPageViewController", "Frontpage"},
        {"FullscreenPlayer", "Player"},
        {"SeriesViewController", "Series page"},
        {"RadioGuideTableViewController", "Radio guide"},
        {"AllProgramsTableViewController", "All Programs"},
        {"SettingsViewController", "Settings"},
        {"SelectAPIVC", "Debug settings"},
        {"AboutViewController", "About app"},
        {"SearchViewController", "Search"},
    };
    std::optional<std::string> name;
    if (auto root = stackRoot()) name = root->nibName();
    // A root without an interface file name, or no root, gives "iPad", and the player is not asked
    // about then.
    if (!name) name = "iPad";
    else if (isFullscreenPlayerOpen()) name = "FullscreenPlayer";
    auto it = screenNames.find(*name);
    // A name missing from the table is passed on unchanged, so a new screen is tracked under its
    // class-like name until it gets an entry.
    return it == screenNames.end() ? *name : it->second;
}

}  // namespace radio
