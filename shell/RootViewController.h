#pragma once

#include "ui/NavigationController.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

namespace radio {

// The one root controller of the phone interface.
class RootViewController : public ui::ViewController {
    UI_CONTROLLER_CLASS(RootViewController)
public:
    static const std::shared_ptr<RootViewController>& shared();

    // The navigation stack, built when the root's view loads; none before
    // (and always on the tablet, where the root never shows).
    const std::shared_ptr<ui::NavigationController>& navigationController() const { return navigationController_; }

    // Whether the screen on top (a controller presented over the root counts)
    // is one of the full-screen players.
    bool isFullscreenPlayerOpen() const;
    // The name of the screen the listener is on, for analytics events: the
    // root screen of the navigation stack, "FullscreenPlayer" while a
    // full-screen player is open, "iPad" without a stack.
    std::string nameOfVisibleViewcontroller() const;

private:
    std::shared_ptr<ui::NavigationController> navigationController_;
};

}  // namespace radio
