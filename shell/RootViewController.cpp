#include "shell/RootViewController.h"

#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/players/FullscreenPlayerOnDemandViewController.h"
#include "playback/PlayerContainer.h"

#include "ui/View.h"

#include "base/Shared.h"

#include <map>

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(RootViewController, ui::ViewController)

const std::shared_ptr<RootViewController>& RootViewController::shared() {
    static base::SharedSlot<RootViewController> slot;
    return slot.get([] { return ui::ViewController::make<RootViewController>(); });
}

void RootViewController::prepareForFullExitFullScreen() {
    setNeedsStatusBarAppearanceUpdate();
    if (fullScreenCover_) {
        fullScreenCover_->setAlpha(0);
        fullScreenCover_->removeFromSuperview();
        fullScreenCover_.reset();
    }
    const auto& bar = PlayerContainer::shared();
    gfx::Rect frame = bar->frame();
    frame.origin.y = view()->frame().size.height - frame.size.height;
    bar->setFrame(frame);
    bar->setAlpha(1.0);
}

std::shared_ptr<ui::ViewController> RootViewController::visibleViewController() const {
    return presentedViewController();
}

bool RootViewController::isFullscreenPlayerOpen() const {
    auto visible = visibleViewController();
    if (!visible) return false;
    const auto& cls = visible->isa();
    return &cls == &FullscreenPlayerChannelViewController::controllerClass() ||
           &cls == &FullscreenPlayerOnDemandViewController::controllerClass();
}

void RootViewController::updateOpenFullscreenPlayer() {
    if (!isFullscreenPlayerOpen()) return;
    auto visible = visibleViewController();
    if (auto live = std::dynamic_pointer_cast<FullscreenPlayerChannelViewController>(visible))
        live->updateDisplayElements();
    else if (auto onDemand = std::dynamic_pointer_cast<FullscreenPlayerOnDemandViewController>(visible))
        onDemand->updateDisplayElements();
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
