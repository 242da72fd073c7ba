#include "shell/RootViewController.h"

#include "base/Shared.h"

#include <map>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(RootViewController, ui::ViewController)

const std::shared_ptr<RootViewController>& RootViewController::shared() {
    static base::SharedSlot<RootViewController> slot;
    return slot.get([] { return ui::ViewController::make<RootViewController>(); });
}

bool RootViewController::isFullscreenPlayerOpen() const {
    std::shared_ptr<ui::ViewController> visible = presentedViewController();
    if (!visible && navigationController_) visible = navigationController_->topViewController();
    if (!visible) return false;
    const std::string name = visible->className();
    return name == "FullscreenPlayerChannelViewController" || name == "FullscreenPlayerOnDemandViewController";
}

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
    if (navigationController_ && !navigationController_->viewControllers().empty())
        name = navigationController_->viewControllers().front()->nibName();
    if (!name) name = "iPad";
    else if (isFullscreenPlayerOpen()) name = "FullscreenPlayer";
    auto it = screenNames.find(*name);
    return it == screenNames.end() ? *name : it->second;
}

}  // namespace radio
