#pragma once

#include "ui/NavigationController.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class View;
}

namespace radio {

// The one root controller of the phone interface: the screens, the
// full-screen players presented over them, the full-screen cover that
// stands while a player opens, and the mini-player bar at the bottom.
class RootViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(RootViewController)
public:
    static const std::shared_ptr<RootViewController>& shared();

    // Every menu item redraws its title (after the larger-fonts setting
    // changed). The side menu comes with the root's own work; until then
    // there is nothing to redraw.
    void redrawMenu() {}

    // Removes the full-screen cover, without animation, and puts the
    // mini-player bar back at the bottom of the root view, fully opaque.
    void prepareForFullExitFullScreen();
    // A full-screen live or on-demand player is the visible controller (one
    // presented over the root counts as visible).
    bool isFullscreenPlayerOpen() const;
    // Lays the open full-screen player out again; nothing when none is open.
    void updateOpenFullscreenPlayer();

    // The navigation stack, built when the root's view loads; none before
    // (and always on the tablet, where the root never shows).
    const std::shared_ptr<ui::NavigationController>& navigationController() const { return navigationController_; }
    // The name of the screen the listener is on, for analytics events: the
    // root screen of the navigation stack, "FullscreenPlayer" while a
    // full-screen player is open, "iPad" without a stack.
    std::string nameOfVisibleViewcontroller() const;

    // The cover over the screen while a full-screen player opens; none
    // when no player is opening.
    const std::shared_ptr<ui::View>& fullScreenCover() const { return fullScreenCover_; }

private:
    std::shared_ptr<ui::ViewController> visibleViewController() const;

    std::shared_ptr<ui::View> fullScreenCover_;
    std::shared_ptr<ui::NavigationController> navigationController_;
};

}  // namespace radio
