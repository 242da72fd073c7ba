#pragma once

#include "cast/DiscoveryManager.h"
#include "gfx/Color.h"
#include "gfx/Image.h"
#include "cast/SessionManager.h"
#include "rx/ObservableProperty.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cast {
class CastButton;
}
namespace ui {
class BarButtonItem;
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

namespace radio {

class ChannelDO;
class FrontPageViewController;
class MediaElementDO;
class MenuButtonView;
class RadioNavigationController;

// The one root controller of the phone interface; every screen lives inside
// it. A side menu on the left, the navigation stack to its right (slid over
// to uncover the menu), the mini-player bar at the bottom, and three
// overlays: the veil over the content while the menu is open, the dark
// panel while a menu choice replaces the screen, and the full-screen cover
// while a full-screen player opens. It listens to the cast sender's sessions
// and keeps the home-screen shortcut items. Screens reach it only through
// shared().
//
// The menu position is the horizontal content offset of panView, a scroll
// view as wide as the menu: 0 is open, its width is closed. The content
// scroll view copies that offset; panView's pan recogniser sits on a strip
// along the content's left edge while the menu is closed and on the whole
// view while it is open.
class RootViewController : public ui::ViewController,
                           public cast::SessionManagerListener,
                           public cast::DiscoveryManagerListener {
    UI_CONTROLLER_CLASS(RootViewController)
public:
    static constexpr double kPanStripWidth = 30;
    static constexpr double kPanStripTop = 60;
    static constexpr double kPanStripHeight = 1024;
    static constexpr double kVersionMargin = 20;
    static constexpr double kVersionX = 25;
    static constexpr double kVersionAlpha = 0.4;
    // A menu standing more than a point left of closed counts as open.
    static constexpr double kOpenTolerance = 1;
    // The burger opens the menu when it stands more than this right of open.
    static constexpr double kToggleThreshold = 10;
    static constexpr double kCloseOnCompleteDuration = 0.4;
    static constexpr double kPanStateDelay = 0.3;
    static constexpr double kBurgerVoiceOverDelay = 1.0;
    static constexpr double kForceScrollDelay = 0.2;
    static constexpr double kCoverFadeIn = 0.5;
    static constexpr double kFastCoverFadeIn = 0.2;
    static constexpr double kMiniPlayerSlideOut = 0.3;
    static constexpr double kCoverWatchdog = 10.0;
    static constexpr double kDarkViewAlpha = 0.03;
    static constexpr double kTransitionWhite = 0.2;
    static constexpr double kTransitionFadeIn = 0.2;
    static constexpr double kTransitionFadeOut = 0.3;
    static constexpr double kSearchInstallDelay = 0.05;

    // The accessibility identifiers of the bar buttons, which the screen
    // audit's exceptions name.
    static constexpr const char* kMenuButtonIdentifier = "menuButton";
    static constexpr const char* kSearchButtonIdentifier = "searchButton";
    static constexpr const char* kCastButtonIdentifier = "castButton";

    static constexpr const char* kShortcutItemSearch = "kShortcutItemSearch";
    static constexpr const char* kShortcutItemLatest = "kShortcutItemLatest";
    static constexpr const char* kLastPlayedChannelKey = "kLastPlayedChannelKey";

    static const std::shared_ptr<RootViewController>& shared();
    RootViewController();
    ~RootViewController() override;

    // ---- Layout, side menu and pan

    // NO until the view is first shown, then YES for good; observable.
    bool readyForDisplay() const { return readyForDisplay_.get(); }
    const rx::ObservableProperty<bool>& readyForDisplayProperty() const { return readyForDisplay_; }
    // Copies the menu position to the content and places the mini-player under it.
    void syncViewPositions();
    // Every menu item redraws its title (after the larger-fonts setting changed).
    void redrawMenu();
    // Back to the front page, on its first page.
    void popToFrontpage();
    void openMenu();
    void closeMenu();
    void setMenuOpen(bool open);
    // The burger's action.
    void toggleMenuOpen();
    // Closes the menu in 0.4 s and runs the block when it has closed; the
    // burger ignores taps for the next second.
    void closeMenuOnComplete(std::function<void()> block);
    // The burger is visible to VoiceOver again.
    void enableBurger();
    // No menu item is the selected one.
    void disableAllButtons();
    // Puts the pan recogniser where the menu may be dragged from, if anywhere.
    void updatePanState();
    // The visible screen is exactly the search screen.
    bool isShowingSearch() const;
    bool isMenuOpen() const;
    // Hides (YES) or shows the stack's root screen and the mini-player to
    // VoiceOver, moving its focus to the menu item of that screen.
    void shieldFrontItemsFromVoiceover(bool hidden);
    // The menu button for the navigation bar of every stack root.
    std::shared_ptr<ui::BarButtonItem> getBurgerButton();

    // The menu's actions; a sender other than none also returns the front
    // page to its first page.
    void frontPage(const void* sender);
    void allPrograms(const void* sender);
    void settings(const void* sender);
    void feedback(const void* sender);
    void about(const void* sender);
    void systemLog(const void* sender);

    const std::shared_ptr<ui::Button>& burgerButton() const { return burgerButton_; }
    std::shared_ptr<ui::ScrollView> menuscroll() const { return menuscroll_.lock(); }
    std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_.lock(); }
    std::shared_ptr<ui::ScrollView> panView() const { return panView_.lock(); }
    std::shared_ptr<ui::View> menu() const { return menu_.lock(); }
    const std::shared_ptr<ui::View>& panRecognizerContainer() const { return panRecognizerContainer_; }
    std::shared_ptr<ui::Label> bundleVersion() const { return bundleVersion_.lock(); }
    std::shared_ptr<ui::ImageView> radioLogoView() const { return radioLogoView_.lock(); }
    // Front page, all programmes, settings, about, feedback.
    const std::vector<std::shared_ptr<MenuButtonView>>& menuButtons() const { return menuButtons_; }
    const std::shared_ptr<MenuButtonView>& fpButton() const { return fpButton_; }
    const std::shared_ptr<MenuButtonView>& allButton() const { return allButton_; }
    const std::shared_ptr<MenuButtonView>& settingsButton() const { return settingsButton_; }
    const std::shared_ptr<MenuButtonView>& aboutButton() const { return aboutButton_; }
    // The front page that is, or was last made, the stack's root; none once
    // no stack holds it.
    std::shared_ptr<FrontPageViewController> currentFrontPageViewController() const {
        return currentFrontPageViewController_.lock();
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- Navigation stack, bar buttons and screen operations

    // The navigation stack, built when the view loads; none before (and
    // always on the tablet, where the root never shows).
    const std::shared_ptr<RadioNavigationController>& navigationController() const { return navigationController_; }
    // Presents over the root with the root's bounds; the status bar follows.
    void presentViewController(const std::shared_ptr<ui::ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    // Refreshes the stack's root first while a full-screen player is open.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // Makes the search screen the stack's only screen.
    void search();
    // The stack's root refreshes, when it is a refreshable page.
    void refreshFrontPages();
    // The navigation bar's bottom edge plus the front page's page selector.
    double heightOfNavigation() const;
    // Requests for the front page's channel list; the last two wait until
    // the list exists.
    void presentDistrictChannelsOnComplete(std::function<void()> onComplete);
    void openChannelWithId(const std::string& channelId, bool isDistrict);
    void playLastPlayedDirectChannel();
    // The front page's right bar item (cast and search), and the other roots'.
    std::shared_ptr<ui::BarButtonItem> getSearchAndCastButtons();
    std::shared_ptr<ui::BarButtonItem> getCastButton();

    ui::StatusBarStyle preferredStatusBarStyle() const override;
    ui::StatusBarAnimation preferredStatusBarUpdateAnimation() const override { return ui::StatusBarAnimation::Fade; }

    // ---- Full-screen cover, menu dim view and transition view

    // Covers the screen in the channel's colour while a full-screen player
    // opens; no cover while a cast device plays a live channel.
    void prepareForFullScreenWithChannelId(const std::optional<std::string>& channelId);
    void fastPrepareForFullScreenWithChannelId(const std::optional<std::string>& channelId);
    void prepareForFullScreenWithChannelId(const std::optional<std::string>& channelId, float duration);
    // Removes the cover, without animation, and brings the mini-player back.
    void prepareForFullExitFullScreen();
    // A full-screen live or on-demand player is the visible controller (one
    // presented over the root counts as visible).
    bool isFullscreenPlayerOpen() const;
    // Unless a full-screen player or the district chooser is shown, whatever
    // is presented goes and so does the cover.
    void exitIfFullscreenPlayerFails();
    // Forwards to the open full-screen player; nothing when none is open.
    void updateOpenFullscreenPlayer();
    void updateOpenFullscreenPlayerChannel(const std::shared_ptr<ChannelDO>& channel);
    void updateOpenFullscreenPlayerOnDemand(const std::shared_ptr<MediaElementDO>& element);
    // Places the veil over the content while the menu is open, removes it otherwise.
    void updateDarkView();
    // The dark panel over the content while a menu choice replaces the screen.
    void fadeInDarkView();
    void fadeOutDarkView();

    // The cover while a full-screen player opens; none otherwise.
    const std::shared_ptr<ui::View>& fullScreenCover() const { return fullScreenCover_; }
    const std::shared_ptr<ui::View>& darkView() const { return darkView_; }
    const std::shared_ptr<ui::View>& transitionView() const { return transitionView_; }

    // ---- Cast-session listening, shortcut items and screen names

    // A new cast button of the cast sender for a navigation bar or a header.
    std::shared_ptr<cast::CastButton> getCastButtonBase();
    // Tints the button and places it the offset's x from the screen's right
    // edge, at the offset's y.
    void setCastButton(const std::shared_ptr<ui::View>& button, const gfx::Color& color, gfx::Point offsets);
    // The home-screen shortcut items: search, and the last played channel.
    void updateShortcutItems();
    // The name of the screen the listener is on, for analytics events: the
    // stack's root screen, "Player" while a full-screen player is open,
    // "iPad" without a stack.
    std::string nameOfVisibleViewcontroller() const;

    const std::shared_ptr<cast::SessionManager>& sessionManager() const { return sessionManager_; }
    const std::shared_ptr<cast::DiscoveryManager>& castDiscovery() const { return castDiscovery_; }

    void didStartSession(cast::SessionManager&, const SessionPtr& session) override;
    void willResumeCastSession(cast::SessionManager&, const SessionPtr& session) override;
    void didResumeSession(cast::SessionManager&, const SessionPtr& session) override;
    void didEndSession(cast::SessionManager&, const SessionPtr& session, const base::ErrorPtr& error) override;
    void didFailToStartCastSession(cast::SessionManager&, const SessionPtr& session, const base::Error& error) override;
    void didFailToStartSession(cast::SessionManager&, const SessionPtr& session, const base::Error& error) override;
    void didUpdateDeviceList() override;

private:
    template <class Screen>
    void changeRootScreen(const void* sender);
    void createMenu();
    void createNavigationController();
    void setupPanView();
    void setupPanRecognizerContainer();
    void registerCastListeners();
    void navigationControllerWillShow(ui::ViewController& controller);
    void navigationControllerDidShow(ui::ViewController& controller);
    void queueCastIntroduction();
    std::shared_ptr<ui::ViewController> visibleViewController() const;
    std::shared_ptr<ui::ViewController> stackRoot() const;
    std::shared_ptr<FrontPageViewController> makeFrontPageRoot();
    // The channel list of the current front page, once it exists.
    void whenChannelListExists(std::function<void()> action);
    void coverWatchdogFired(const std::weak_ptr<ui::View>& cover);
    std::string localized(const std::string& key) const;
    std::weak_ptr<RootViewController> weakSelf();

    rx::ObservableProperty<bool> readyForDisplay_{false};
    std::shared_ptr<ui::Button> burgerButton_;
    std::weak_ptr<ui::ScrollView> menuscroll_;
    std::weak_ptr<ui::ScrollView> scrollView_;
    std::weak_ptr<ui::ScrollView> panView_;
    std::weak_ptr<ui::View> menu_;
    std::shared_ptr<ui::View> panRecognizerContainer_;
    std::shared_ptr<RadioNavigationController> navigationController_;
    std::weak_ptr<ui::Label> bundleVersion_;
    std::vector<std::shared_ptr<MenuButtonView>> menuButtons_;
    std::shared_ptr<ui::View> darkView_;
    std::shared_ptr<ui::View> transitionView_;
    std::shared_ptr<ui::View> fullScreenCover_;
    // A full-screen player was presented while the current cover stood.
    bool playerOpenedOverCover_ = false;
    std::weak_ptr<ui::ImageView> radioLogoView_;
    gfx::ImagePtr radioLogo_;
    std::weak_ptr<FrontPageViewController> currentFrontPageViewController_;
    std::shared_ptr<MenuButtonView> fpButton_;
    std::shared_ptr<MenuButtonView> allButton_;
    std::shared_ptr<MenuButtonView> settingsButton_;
    std::shared_ptr<MenuButtonView> aboutButton_;
    std::shared_ptr<cast::SessionManager> sessionManager_;
    std::shared_ptr<cast::DiscoveryManager> castDiscovery_;
};

}  // namespace radio
