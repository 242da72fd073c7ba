#pragma once

#include "ui/NavigationBar.h"
#include "ui/ScreenEdgePanGestureRecognizer.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// A stack of controllers with a navigation bar. Each change of the top
// runs, in this order: will_show, the old top's will-disappear, the new
// top's will-appear, then, when the transition completes on the run loop
// (at once-on-the-next-turn without animation), the old top's
// did-disappear, the new top's did-appear and did_show. A change asked for
// during a transition completes that transition first. A stack that is not
// on screen changes without callbacks; its top is shown when it appears.
class NavigationController : public ViewController {
    UI_CONTROLLER_CLASS(NavigationController)
public:
    static constexpr double kTransitionDuration = 0.35;
    static constexpr double kHideShowBarDuration = 0.2;

    static std::shared_ptr<NavigationController> withRootViewController(const std::shared_ptr<ViewController>& root);
    template <class T>
    static std::shared_ptr<T> withRoot(const std::shared_ptr<ViewController>& root) {
        auto n = ViewController::make<T>();
        if (root) n->setViewControllers({root}, false);
        return n;
    }
    NavigationController();
    ~NavigationController() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // The top, or what is presented over this stack or its ancestors.
    std::shared_ptr<ViewController> visibleViewController() const;
    virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped controller; none at the root.
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController& controller, bool animated);
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    bool isInTransition() const { return navTransition_ != nullptr; }

    NavigationBar& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    ScreenEdgePanGestureRecognizer& interactivePopGestureRecognizer() { return *popGesture_; }

    // The delegate.
    std::function<void(NavigationController&, ViewController&, bool animated)> will_show;
    std::function<void(NavigationController&, ViewController&, bool animated)> did_show;

    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    std::vector<ViewController*> appearanceChildren() const override;
    void appearanceWillForward(bool appearing, bool animated) override;
    void appearanceDidForwardEnd(bool appeared) override;
    bool followsChildViewMoves(const ViewController&) const override { return false; }

private:
    struct Transition;
    void change(std::vector<std::shared_ptr<ViewController>> stack, bool animated, bool interactive = false);
    void finishTransition(bool completed);
    void completeRunningTransition();
    void layoutContent();
    void updateBarItems();
    gfx::Rect contentFrame(const ViewController& c) const;
    bool isOnScreen() const;
    void handlePopGesture(PanGestureRecognizer& g);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    std::shared_ptr<ScreenEdgePanGestureRecognizer> popGesture_;
    std::shared_ptr<Transition> navTransition_;
    std::weak_ptr<ViewController> announced_;  // the top did_show last told of
    bool announcing_ = false;
};

}  // namespace ui
