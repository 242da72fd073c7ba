/*
 * Manages a controller's view, its appearance callbacks and its place among other controllers. The
 * view is made on first access, from an interface file if one is found and otherwise blank.
 * Appearance changes come as a begin and end pair that moves through four states and is passed on
 * to children whose loaded views lie inside this one. Children are held by shared pointers, while
 * links back to the parent are raw and must be cleared on removal and destruction.
 */
#include "ui/ViewController.h"

#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/InterfaceFile.h"
#include "ui/NavigationController.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <algorithm>

namespace ui {

ControllerClass& ViewController::controllerClass() {
    static ControllerClass* described = [] {
        auto* c = new ControllerClass("ViewController", nullptr);
        c->connections().outlet("view", &ViewController::view_);
        return c;
    }();
    return *described;
}

ViewController::ViewController() = default;

ViewController::~ViewController() {
    // The view and children may outlive this controller, so their raw pointers back to it are
    // cleared. The view is checked first because another controller may have taken it over.
    if (view_ && view_->owningController_ == this) view_->owningController_ = nullptr;
    for (auto& c : children_) c->parent_ = nullptr;
    if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
    navigationItem_.on_change = nullptr;
}

void ViewController::initWithNibName(std::optional<std::string> nibName, std::shared_ptr<base::Bundle> bundle) {
    nibName_ = std::move(nibName);
    nibBundle_ = std::move(bundle);
}

std::optional<std::string> ViewController::nibName() const {
    if (nibName_) return nibName_;
    const base::Bundle* bundle = nibBundle_ ? nibBundle_.get() : nullptr;
    const std::string name = className();
    const std::string suffix = "Controller";
    // A class named LoginController tries "Login" first, then "LoginController". A name that is
    // just "Controller" is not shortened, as nothing would be left. A name set explicitly is
    // returned above without checking that the file exists.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        std::string shorter = name.substr(0, name.size() - suffix.size());
        if (InterfaceFile::exists(shorter, bundle)) return shorter;
    }
    if (InterfaceFile::exists(name, bundle)) return name;
    return std::nullopt;
}

const std::shared_ptr<View>& ViewController::view() {
    BASE_ASSERT_MAIN_THREAD();
    loadViewIfNeeded();
    return view_;
}

void ViewController::loadViewIfNeeded() {
    if (view_) return;
    // view_ is still empty during this call, so a loadView that calls view() before setting a view
    // would come back here and recurse.
    loadView();
    if (!view_) setView(View::make(Screen::main()->bounds()));
    viewDidLoad();
}

void ViewController::setView(std::shared_ptr<View> view) {
    if (view_ && view_->owningController_ == this) view_->owningController_ = nullptr;
    view_ = std::move(view);
    if (view_) view_->owningController_ = this;
}

void ViewController::loadView() {
    if (auto name = nibName()) {
        auto result = InterfaceFile::load(*name, this, nibBundle_.get());
        if (!result.ok()) {
            base::SystemConsole::log(className() + ": " + result.error->description());
            view_.reset();
        } else if (!view_) {
            view_ = result.first();
        }
        if (view_) {
            // Loading can fill view_ directly through the "view" outlet, which leaves
            // owningController_ unset; passing it through setView sets the link.
            setView(view_);
            return;
        }
    }
    setView(View::make(Screen::main()->bounds()));
}

// ---- Appearance

std::vector<ViewController*> ViewController::appearanceChildren() const {
    std::vector<ViewController*> out;
    if (!view_) return out;
    for (auto& c : children_)
        if (c->view_ && c->view_->isDescendantOf(view_.get())) out.push_back(c.get());
    return out;
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    // Callbacks may drop the last outside reference to this controller, so it holds itself until
    // the end.
    auto keep = sharedFromThis();
    if (appearing) {
        // A repeated begin in the same direction does nothing, but a reversal is accepted:
        // Appearing can turn into Disappearing, and the end then reports viewDidDisappear without
        // a viewDidAppear.
        if (appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing) return;
        loadViewIfNeeded();
        appearState_ = AppearState::Appearing;
        appearAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearState_ == AppearState::Disappeared || appearState_ == AppearState::Disappearing) return;
        appearState_ = AppearState::Disappearing;
        appearAnimated_ = animated;
        viewWillDisappear(animated);
    }
    appearanceWillForward(appearing, animated);
    for (auto* c : appearanceChildren()) c->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    auto keep = sharedFromThis();
    bool appeared;
    if (appearState_ == AppearState::Appearing) {
        appearState_ = AppearState::Appeared;
        appeared = true;
        viewDidAppear(appearAnimated_);
    } else if (appearState_ == AppearState::Disappearing) {
        appearState_ = AppearState::Disappeared;
        appeared = false;
        viewDidDisappear(appearAnimated_);
    } else {
        return;
    }
    for (auto* c : appearanceChildren()) c->endAppearanceTransition();
    appearanceDidForwardEnd(appeared);
}

void ViewController::rootViewWillMoveToWindow(Window* newWindow) {
    if (!parent_ || !parent_->followsChildViewMoves(*this)) return;
    const AppearState p = parent_->appearState_;
    if (newWindow && appearState_ == AppearState::Disappeared &&
        (p == AppearState::Appeared || p == AppearState::Appearing)) {
        // If the parent has already appeared, nothing else will end this transition, so the flag
        // makes rootViewDidMoveToWindow do it. If the parent is still Appearing, its own
        // endAppearanceTransition reaches this child, and the flag stays false to avoid ending too
        // early.
        appearanceFromWindowMove_ = p == AppearState::Appeared;
        beginAppearanceTransition(true, false);
    } else if (!newWindow && (appearState_ == AppearState::Appeared || appearState_ == AppearState::Appearing)) {
        appearanceFromWindowMove_ = true;
        beginAppearanceTransition(false, false);
    }
}

void ViewController::rootViewDidMoveToWindow() {
    if (!appearanceFromWindowMove_) return;
    appearanceFromWindowMove_ = false;
    endAppearanceTransition();
}

// ---- Children

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // A null child, the controller itself and a child already held here are ignored, so no
    // duplicate entry or repeated callback results.
    if (!child || child.get() == this || child->parent_ == this) return;
    auto keep = child;
    if (child->parent_) child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
    ViewController* p = parent_;
    if (!p) return;
    // The parent's list may hold the last reference, and erasing it would destroy this object
    // before the lines below run.
    auto keep = sharedFromThis();
    auto& list = p->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; }), list.end());
    parent_ = nullptr;
    didMoveToParentViewController(nullptr);
}

NavigationController* ViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller does not find itself.
    for (ViewController* c = parent_; c; c = c->parent_)
        if (auto* n = dynamic_cast<NavigationController*>(c)) return n;
    return nullptr;
}

void ViewController::setTitle(std::string title) {
    title_ = title;
    navigationItem_.setTitle(std::move(title));
}

Responder* ViewController::nextResponder() const {
    // Reads view_ rather than view(), so walking the responder chain does not load a view.
    if (view_ && view_->superview()) return view_->superview();
    if (parent_) return parent_;
    return presenting_;
}

}  // namespace ui
