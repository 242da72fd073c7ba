#pragma once

#include "ui/NavigationController.h"

#include <memory>

namespace radio {

// The navigation stack of the phone interface. Pushed screens (other than a
// front page) show no navigation bar: they draw their own headers.
class RadioNavigationController : public ui::NavigationController {
    UI_CONTROLLER_CLASS(RadioNavigationController)
public:
    void pushViewController(const std::shared_ptr<ui::ViewController>& controller, bool animated) override;
    // With VoiceOver running, the bar shows again once a front page is on top.
    std::shared_ptr<ui::ViewController> popViewControllerAnimated(bool animated) override;

    ui::StatusBarStyle preferredStatusBarStyle() const override;
    ui::ViewController* childViewControllerForStatusBarStyle() const override { return topViewController().get(); }
    ui::ViewController* childViewControllerForStatusBarHidden() const override { return topViewController().get(); }
};

}  // namespace radio
