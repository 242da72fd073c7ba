#pragma once

#include "gfx/Geometry.h"
#include "ui/ControllerClass.h"
#include "ui/NavigationItem.h"
#include "ui/Responder.h"
#include "ui/Screen.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {
class Bundle;
}

namespace ui {

class NavigationController;
class TransitioningDelegate;
struct ModalPresentation;
struct ModalTransition;
class View;
class Window;

enum class ModalPresentationStyle { FullScreen, PageSheet, FormSheet, CurrentContext, Custom, OverFullScreen,
                                    OverCurrentContext, Popover };
enum class ModalTransitionStyle { CoverVertical, FlipHorizontal, CrossDissolve };
enum class StatusBarAnimation { None, Fade, Slide };
// Where a controller is between the appearance callbacks.
enum class AppearState { Disappeared, Appearing, Appeared, Disappearing };

namespace RectEdge {
constexpr unsigned None = 0;
constexpr unsigned Top = 1 << 0;
constexpr unsigned Left = 1 << 1;
constexpr unsigned Bottom = 1 << 2;
constexpr unsigned Right = 1 << 3;
constexpr unsigned All = Top | Left | Bottom | Right;
}  // namespace RectEdge

// A screen's controller: its view, loaded on first use from the interface
// file named after the class (or a given one) or built in code by loadView;
// the appearance callbacks in the platform's order for push, pop, present
// and dismiss; child controllers; modal presentation; the status bar it
// wants; its navigation item. Controllers are made with make<T>().
//
// Presenting goes to the presentation context: the outermost ancestor for
// the full-screen styles, the nearest one that defines a context for the
// current-context styles. A controller that already presents, or one in the
// middle of a transition, refuses to present again and says so on the
// console. The appearing controller hears did-appear before the other one
// hears did-disappear; a full-screen presentation takes the presenter's view
// out of the window until the dismissal.
class ViewController : public Responder {
public:
    static ControllerClass& controllerClass();
    virtual const ControllerClass& isa() const { return controllerClass(); }
    std::string className() const override { return isa().name(); }
    bool isKindOf(const ControllerClass& c) const { return isa().isSubclassOf(c); }
    const ConnectionTable& connectionTable() const override { return isa().connections(); }

    // How long the platform's own modal transitions take.
    static constexpr double kPresentationDuration = 0.4;

    template <class T = ViewController>
    static std::shared_ptr<T> make(std::optional<std::string> nibName = std::nullopt,
                                   std::shared_ptr<base::Bundle> bundle = nullptr) {
        auto c = std::make_shared<T>();
        c->initWithNibName(std::move(nibName), std::move(bundle));
        return c;
    }
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    std::shared_ptr<ViewController> sharedFromThis() {
        return std::static_pointer_cast<ViewController>(shared_from_this());
    }

    // Set-up hook: none means the interface file named after the class
    // ("Name" without a "Controller" ending first, then the full name),
    // when one exists.
    virtual void initWithNibName(std::optional<std::string> nibName, std::shared_ptr<base::Bundle> bundle = nullptr);
    // The interface file the view comes from, none when it is built in code.
    std::optional<std::string> nibName() const;

    // The view.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded();
    void setView(std::shared_ptr<View> view);
    // Makes the view: from the interface file (this controller its owner;
    // the owner's outlet "view", else its first object), else a plain view
    // of the screen's size. An interface file that fails is a console line
    // and a plain view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    AppearState appearState() const { return appearState_; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParentViewController() const { return movingToParent_; }
    bool isMovingFromParentViewController() const { return movingFromParent_; }
    // Drives the appearance callbacks (containers call these for children
    // they manage themselves); repeated calls in the same direction are
    // ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // Children.
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    // Calls the child's willMoveToParentViewController; the caller ends with
    // its didMoveToParentViewController.
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    // Calls didMoveToParentViewController(nullptr).
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    NavigationController* navigationController() const;

    // Presentation.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // What this controller or its nearest presenting ancestor presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    // Who presents this controller or its nearest presented ancestor.
    ViewController* presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { presentationStyle_ = s; }
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle s) { transitionStyle_ = s; }
    // Held weakly, as the platform holds it.
    std::shared_ptr<TransitioningDelegate> transitioningDelegate() const { return transitioningDelegate_.lock(); }
    void setTransitioningDelegate(const std::shared_ptr<TransitioningDelegate>& d) { transitioningDelegate_ = d; }
    bool definesPresentationContext() const { return definesContext_; }
    void setDefinesPresentationContext(bool d) { definesContext_ = d; }
    bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
    void setModalPresentationCapturesStatusBarAppearance(bool c) { capturesStatusBar_ = c; }
    // The controller whose view the window shows on top: the last of the
    // presentation chain from the key window's root.
    static ViewController* topmostPresentedController();

    // Navigation.
    NavigationItem& navigationItem() { return navigationItem_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    // Status bar.
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarAnimation preferredStatusBarUpdateAnimation() const { return StatusBarAnimation::Fade; }
    virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual ViewController* childViewControllerForStatusBarHidden() const { return nullptr; }
    // Asks the screen to take the style and visibility of the controller
    // that decides them now.
    void setNeedsStatusBarAppearanceUpdate();
    static void updateStatusBarAppearance();

    // Layout flags.
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned e) { edgesForExtendedLayout_ = e; }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool e) { extendedLayoutIncludesOpaqueBars_ = e; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool a) { adjustsScrollViewInsets_ = a; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool h) { hidesBottomBar_ = h; }
    gfx::Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(gfx::Size s) { preferredContentSize_ = s; }

    // The responder chain: a controller follows its view.
    Responder* nextResponder() const override;

protected:
    // Why this controller cannot be presented now (a console line), if so.
    virtual std::optional<std::string> presentationRefusal() const { return std::nullopt; }
    // Hooks of containers that forward appearance to their children.
    virtual std::vector<ViewController*> appearanceChildren() const;
    // Between this controller's own callback and its children's.
    virtual void appearanceWillForward(bool appearing, bool animated) {}
    // After its children have heard the end.
    virtual void appearanceDidForwardEnd(bool appeared) {}
    // Whether this container drives a child's appearance when the child's
    // view enters or leaves a window; containers that manage their children
    // themselves say no.
    virtual bool followsChildViewMoves(const ViewController& child) const { return true; }

private:
    friend class View;
    friend class NavigationController;
    friend class Window;
    friend struct ModalTransition;
    friend struct ModalPresentation;
    void rootViewWillMoveToWindow(Window* newWindow);
    void rootViewDidMoveToWindow();
    ViewController* presentationContext(ModalPresentationStyle style);
    void dismissPresented(bool animated, std::function<void()> completion);

    std::optional<std::string> nibName_;
    std::shared_ptr<base::Bundle> nibBundle_;
    std::shared_ptr<View> view_;
    AppearState appearState_ = AppearState::Disappeared;
    bool appearAnimated_ = false;
    bool appearanceFromWindowMove_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;

    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    std::shared_ptr<ModalTransition> transition_;
    std::shared_ptr<ModalPresentation> presentation_;
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    std::weak_ptr<TransitioningDelegate> transitioningDelegate_;
    bool definesContext_ = false;
    bool capturesStatusBar_ = false;

    NavigationItem navigationItem_;
    std::string title_;
    unsigned edgesForExtendedLayout_ = RectEdge::All;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    bool adjustsScrollViewInsets_ = true;
    bool hidesBottomBar_ = false;
    gfx::Size preferredContentSize_;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
