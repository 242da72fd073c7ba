/*
 * Fits pushed screens to the stack's own size and switches the navigation bar by whether a front
 * page is concerned.
 */
#include "shell/RadioNavigationController.h"

#include "pages/live/FrontPageViewController.h"

#include "ui/Accessibility.h"
#include "ui/View.h"

namespace radio {

UI_DEFINE_CONTROLLER_CLASS(RadioNavigationController, ui::NavigationController)

void RadioNavigationController::pushViewController(const std::shared_ptr<ui::ViewController>& controller,
                                                   bool animated) {
    if (!controller) return;
    const auto& pushed = controller->view();
    // Only the size is taken over; the screen keeps its own origin.
    pushed->setFrame(gfx::Rect(pushed->frame().origin, view()->frame().size));
    ui::NavigationController::pushViewController(controller, animated);
    if (!controller->isKindOf(FrontPageViewController::controllerClass())) setNavigationBarHidden(true, false);
}

std::shared_ptr<ui::ViewController> RadioNavigationController::popViewControllerAnimated(bool animated) {
    auto popped = ui::NavigationController::popViewControllerAnimated(animated);
    // Asked for after the pop, so this is the screen that was uncovered, not the one returned.
    auto visible = visibleViewController();
    if (ui::Accessibility::isVoiceOverRunning() && visible &&
        visible->isKindOf(FrontPageViewController::controllerClass()))
        setNavigationBarHidden(false, false);
    return popped;
}

ui::StatusBarStyle RadioNavigationController::preferredStatusBarStyle() const {
    auto visible = visibleViewController();
    // The comparison with this keeps the method from calling itself without end should the stack
    // be its own visible controller; then, as with none, the default applies.
    return visible && visible.get() != this ? visible->preferredStatusBarStyle() : ui::StatusBarStyle::Default;
}

}  // namespace radio
