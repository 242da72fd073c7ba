/*
 * Keeps the stack of controllers and carries each change of its top through two steps. change()
 * switches stack_ and the bar's items at once and, on screen, opens a Transition with the
 * will-callbacks; finishTransition() later sends the did-callbacks, or puts the old stack back
 * when a swipe is cancelled. navTransition_ is the shared state between them: the run loop task,
 * the pop gesture and the stack methods all go through it. The public stack methods complete a
 * running transition before they read stack_, because completing it can restore the old stack.
 */
#include "ui/NavigationController.h"

#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/ScreenActivity.h"
#include "ui/View.h"

#include <algorithm>

namespace ui {

UI_DEFINE_CONTROLLER_CLASS(NavigationController, ViewController)

namespace {
bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* c) {
    return std::any_of(list.begin(), list.end(), [c](auto& x) { return x.get() == c; });
}
}  // namespace

// A change of the top under way.
struct NavigationController::Transition {
    // These pointers keep a popped controller alive until its last callbacks have run, even when
    // nobody else holds it.
    std::shared_ptr<ViewController> from, to;
    // oldStack is what a cancelled pop restores; added and removed are the controllers whose move
    // to or from this parent is still to be completed.
    std::vector<std::shared_ptr<ViewController>> oldStack, added, removed;
    bool animated = false;
    bool interactive = false;
    // The share of the view's width the finger has covered, from 0 to 1.
    double percent = 0;
    std::optional<bool> outcome;  // decided when the finger leaves
    base::TaskHandle task;
    ScreenActivity::Token moving = ScreenActivity::begin();
};

std::shared_ptr<NavigationController> NavigationController::withRootViewController(const std::shared_ptr<ViewController>& root) {
    return withRoot<NavigationController>(root);
}

NavigationController::NavigationController()
    : bar_(View::make<NavigationBar>()), popGesture_(std::make_shared<ScreenEdgePanGestureRecognizer>()) {
    bar_->on_back = [this] { popViewControllerAnimated(true); };
    popGesture_->addTarget(this, [this](GestureRecognizer& g) { handlePopGesture(static_cast<PanGestureRecognizer&>(g)); });
}

// The bar and the gesture are shared and may outlive this controller, so their callbacks into it
// are removed. stack_ is still whole while this body runs, so the items setItems unhooks are
// alive.
NavigationController::~NavigationController() {
    if (navTransition_) navTransition_->task.cancel();
    bar_->setItems({});
    bar_->on_back = nullptr;
    popGesture_->removeTarget(this);
}

NavigationBar& NavigationController::navigationBar() { return *bar_; }

// Follows the presentations to the last one: if a presented controller presents another, the
// second is returned.
std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto p = presentedViewController();
    if (!p) return topViewController();
    while (p->presented_) p = p->presented_;
    return p;
}

void NavigationController::loadView() {
    setView(View::make(Screen::main()->bounds()));
    view_->addSubview(bar_);
    view_->addGestureRecognizer(popGesture_);
    bar_->setHidden(barHidden_);
    if (auto top = topViewController()) {
        top->view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        view_->insertSubviewBelow(top->view(), bar_.get());
    }
    layoutContent();
}

void NavigationController::viewDidLayoutSubviews() { layoutContent(); }

// The content fills the view when the bar is hidden or the controller extends under it. Otherwise
// it starts at the bar's bottom edge: with a status bar of 20 and a view 568 high, at 64 with a
// height of 504.
gfx::Rect NavigationController::contentFrame(const ViewController& c) const {
    gfx::Rect b = view_ ? view_->bounds() : Screen::main()->bounds();
    b.origin = {0, 0};
    const bool underBar = (c.edgesForExtendedLayout() & RectEdge::Top) &&
                          (bar_->isTranslucent() || c.extendedLayoutIncludesOpaqueBars());
    if (barHidden_ || underBar) return b;
    const double top = bar_->frame().maxY();
    return gfx::Rect(0, top, b.width(), std::max(0.0, b.height() - top));
}

void NavigationController::layoutContent() {
    if (!view_) return;
    const gfx::Rect b = view_->bounds();
    // A hidden bar keeps its place (it may be sliding away).
    if (!barHidden_) bar_->setFrame(gfx::Rect(0, Screen::main()->statusBarHeight(), b.width(), NavigationBar::kHeight));
    // During a transition both the outgoing and the incoming view are in place and need a frame.
    // The superview check passes over a view that is not, or no longer, in this container.
    for (auto* c : {navTransition_ ? navTransition_->from.get() : nullptr, topViewController().get()})
        if (c && c->isViewLoaded() && c->view()->superview() == view_.get()) c->view()->setFrame(contentFrame(*c));
    view_->bringSubviewToFront(bar_.get());
}

// The bar keeps plain pointers to the items, so this has to follow every change of stack_, while
// the controllers that left it are still held.
void NavigationController::updateBarItems() {
    std::vector<NavigationItem*> items;
    for (auto& c : stack_) items.push_back(&c->navigationItem());
    bar_->setItems(std::move(items));
}

// A controller that is still appearing does not count as on screen; change() handles that case
// without a transition.
bool NavigationController::isOnScreen() const { return appearState() == AppearState::Appeared && view_ && view_->window(); }

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    if (barHidden_ == hidden) return;
    barHidden_ = hidden;
    if (!view_) {
        bar_->setHidden(hidden);
        return;
    }
    const gfx::Rect shown(0, Screen::main()->statusBarHeight(), view_->bounds().width(), NavigationBar::kHeight);
    // Moves the bar up by its own bottom edge: from y 20 with a height of 44 to y -44, just out of
    // sight.
    const gfx::Rect away = shown.offsetBy(0, -shown.maxY());
    if (!animated) {
        bar_->setHidden(hidden);
        bar_->setFrame(shown);
        layoutContent();
        return;
    }
    std::weak_ptr<NavigationBar> weak = bar_;
    if (hidden) {
        View::animate(kHideShowBarDuration, [&] { bar_->setFrame(away); }, [this, weak, shown](bool) {
            auto bar = weak.lock();
            // The bar may have been asked back during the slide; then it must not be hidden now.
            if (!bar || !barHidden_) return;
            bar->setHidden(true);
            // Once hidden, the bar returns to its normal place, which layoutContent leaves alone
            // while barHidden_ is set.
            bar->setFrame(shown);
        });
    } else {
        bar_->setHidden(false);
        bar_->setFrame(away);
        View::animate(kHideShowBarDuration, [&] { bar_->setFrame(shown); });
    }
    layoutContent();
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    BASE_ASSERT_MAIN_THREAD();
    if (!controller) return;
    // This comes before the duplicate check because a cancelled pop puts its controller back on
    // the stack.
    completeRunningTransition();
    if (contains(stack_, controller.get())) {
        base::SystemConsole::log("Pushing the same view controller instance (" + controller->className() +
                                 ") more than once is not supported");
        return;
    }
    auto next = stack_;
    next.push_back(controller);
    change(std::move(next), animated);
}

// The popped controller is returned at once, though on screen its transition ends later.
std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    completeRunningTransition();
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    auto next = stack_;
    next.pop_back();
    change(std::move(next), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    completeRunningTransition();
    if (stack_.size() < 2) return {};
    return popToViewController(*stack_.front(), animated);
}

// From A, B, C, D a pop to B returns C and D, lowest first. A controller that is already on top or
// not in the stack changes nothing and gives an empty list.
std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(const ViewController& controller,
                                                                                        bool animated) {
    completeRunningTransition();
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& c) { return c.get() == &controller; });
    if (it == stack_.end() || it + 1 == stack_.end()) return {};
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    change(std::vector<std::shared_ptr<ViewController>>(stack_.begin(), it + 1), animated);
    return popped;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    BASE_ASSERT_MAIN_THREAD();
    completeRunningTransition();
    // Nulls and repeats are dropped and the first place is kept: A, B, A becomes A, B.
    std::vector<std::shared_ptr<ViewController>> unique;
    for (auto& c : controllers)
        if (c && !contains(unique, c.get())) unique.push_back(c);
    change(std::move(unique), animated);
}

// Going from A, B, C to A, D adds D and removes B and C; A hears nothing of a parent change. self
// keeps this controller alive through the callbacks.
void NavigationController::change(std::vector<std::shared_ptr<ViewController>> next, bool animated, bool interactive) {
    auto self = sharedFromThis();
    auto oldStack = stack_;
    auto from = topViewController();
    std::vector<std::shared_ptr<ViewController>> added, removed;
    for (auto& c : next)
        if (!contains(oldStack, c.get())) added.push_back(c);
    for (auto& c : oldStack)
        if (!contains(next, c.get())) removed.push_back(c);
    for (auto& c : added) addChildViewController(c);
    for (auto& c : removed) c->willMoveToParentViewController(nullptr);
    // The stack changes before will_show and the appearance callbacks, so topViewController()
    // already names the new top in them.
    stack_ = std::move(next);
    auto to = topViewController();
    updateBarItems();

    // The second half of the parent moves begun above. A transition does the same in
    // finishTransition() instead.
    auto settle = [&] {
        for (auto& c : removed) c->removeFromParentViewController();
        for (auto& c : added) c->didMoveToParentViewController(this);
    };
    if (!view_ || !to || from == to || !isOnScreen()) {
        // Off screen (or the same top): the views change places silently.
        if (from && from != to && from->isViewLoaded()) {
            // An old top that has not disappeared still gets a matched pair of disappearance calls
            // before its view goes.
            if (from->appearState() != AppearState::Disappeared) {
                from->beginAppearanceTransition(false, false);
                from->endAppearanceTransition();
            }
            if (view_) from->view()->removeFromSuperview();
        }
        // A screen has its place and size before it hears that it appears.
        if (view_ && to) {
            to->view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
            if (to->view()->superview() != view_.get()) view_->insertSubviewBelow(to->view(), bar_.get());
            layoutContent();
            // This controller is in the middle of appearing, so a new top has to begin appearing
            // with it.
            if (appearState() == AppearState::Appearing && from != to) to->beginAppearanceTransition(true, animated);
        }
        settle();
        layoutContent();
        return;
    }

    auto t = std::make_shared<Transition>();
    t->from = from;
    t->to = to;
    t->oldStack = std::move(oldStack);
    t->added = std::move(added);
    t->removed = std::move(removed);
    t->animated = animated;
    t->interactive = interactive;
    // From here appearanceChildren() is empty, so the transition alone sends the tops their
    // appearance calls.
    navTransition_ = t;

    if (will_show) will_show(*this, *to, animated);
    if (from) {
        // True when the old top leaves the stack, as in a pop; false when a push merely covers it.
        from->movingFromParent_ = contains(t->removed, from.get());
        from->beginAppearanceTransition(false, animated);
    }
    to->movingToParent_ = contains(t->added, to.get());
    // A screen has its place and size before it hears that it appears.
    to->view()->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // A controller that was already in the stack goes under the outgoing view, as a pop uncovers
    // it; a new one goes over it, just below the bar.
    if (to->view()->superview() != view_.get()) {
        if (from && from->isViewLoaded() && from->view()->superview() == view_.get() && !contains(t->added, to.get()))
            view_->insertSubviewBelow(to->view(), from->view().get());
        else
            view_->insertSubviewBelow(to->view(), bar_.get());
    }
    layoutContent();
    to->beginAppearanceTransition(true, animated);
    // No timer for a swipe: handlePopGesture() plans the end when the finger leaves.
    if (interactive) return;
    std::weak_ptr<Transition> weak = t;
    // Without animation the delay is 0, but the end still waits for the run loop. The task checks
    // that this controller lives before it reads navTransition_, and does nothing if another
    // transition has taken its place.
    t->task = base::RunLoop::main().after(animated ? kTransitionDuration : 0, [this, weak, self = std::weak_ptr<ViewController>(self)] {
        if (self.expired() || weak.expired() || navTransition_ != weak.lock()) return;
        finishTransition(true);
    });
}

// An outcome already decided is kept. Otherwise a plain transition completes, and a swipe still
// under the finger completes only past half: 0.6 finishes, 0.5 goes back.
void NavigationController::completeRunningTransition() {
    if (!navTransition_) return;
    auto& t = *navTransition_;
    finishTransition(t.outcome ? *t.outcome : (!t.interactive || t.percent > 0.5));
}

void NavigationController::finishTransition(bool completed) {
    auto t = navTransition_;
    if (!t) return;
    auto self = sharedFromThis();
    // Cleared before any callback, so a callback that asks for a new change does not finish this
    // one twice; t keeps the data alive meanwhile.
    navTransition_.reset();
    t->task.cancel();
    auto& from = t->from;
    auto& to = t->to;
    if (completed) {
        if (from && from != to && from->isViewLoaded() && from->view()->superview() == view_.get())
            from->view()->removeFromSuperview();
        if (from) from->endAppearanceTransition();
        to->endAppearanceTransition();
        if (from) from->movingFromParent_ = false;
        to->movingToParent_ = false;
        for (auto& c : t->removed) c->removeFromParentViewController();
        for (auto& c : t->added) c->didMoveToParentViewController(this);
        // Remembered so that appearanceWillForward() does not announce the same top again when
        // this controller reappears.
        announced_ = to;
        layoutContent();
        if (did_show) did_show(*this, *to, t->animated);
        updateStatusBarAppearance();
        return;
    }
    // A cancelled interactive pop: the old top stays.
    to->beginAppearanceTransition(false, false);
    // The new top had begun to appear and the old one to disappear, so each is turned round and
    // ended in its former state.
    to->endAppearanceTransition();
    to->movingToParent_ = false;
    if (from) {
        from->movingFromParent_ = false;
        from->beginAppearanceTransition(true, false);
        from->endAppearanceTransition();
    }
    if (to->isViewLoaded()) to->view()->removeFromSuperview();
    stack_ = t->oldStack;
    // These were told in change() that they would leave the parent; this tells them they are
    // staying.
    for (auto& c : t->removed) c->didMoveToParentViewController(this);
    for (auto& c : t->added) c->removeFromParentViewController();
    updateBarItems();
    layoutContent();
}

void NavigationController::handlePopGesture(PanGestureRecognizer& g) {
    // At least 1, so the division below never meets a zero width.
    const double width = view_ ? std::max(1.0, view_->bounds().width()) : 1.0;
    switch (g.state()) {
    case GestureState::Began: {
        // A swipe that is refused here opens no transition, so its later states find no
        // interactive one to move.
        if (stack_.size() < 2 || navTransition_ || !isOnScreen()) return;
        auto next = stack_;
        next.pop_back();
        change(std::move(next), true, true);
        break;
    }
    case GestureState::Changed:
        // A drag of 96 in a 320-wide view gives 0.3; a drag to the left stays at 0.
        if (navTransition_ && navTransition_->interactive)
            navTransition_->percent = std::clamp(g.translationInView(view_.get()).x / width, 0.0, 1.0);
        break;
    case GestureState::Ended:
    case GestureState::Cancelled: {
        auto t = navTransition_;
        if (!t || !t->interactive) return;
        // Past half way or a fast flick to the right finishes the pop; a cancelled gesture goes
        // back however far it came.
        const bool finish = g.state() == GestureState::Ended &&
                            (t->percent > 0.5 || g.velocityInView(view_.get()).x > 300);
        // Kept so that a change asked for during the remaining time ends the swipe the same way.
        t->outcome = finish;
        // The time left for the rest of the way: finishing from 0.6 takes 0.4 of 0.35 s, 0.14 s;
        // going back from 0.2 takes 0.07 s.
        const double rest = (finish ? 1 - t->percent : t->percent) * kTransitionDuration;
        std::weak_ptr<Transition> weak = t;
        t->task = base::RunLoop::main().after(rest, [this, weak, finish] {
            if (weak.expired() || navTransition_ != weak.lock()) return;
            finishTransition(finish);
        });
        break;
    }
    default:
        break;
    }
}

std::vector<ViewController*> NavigationController::appearanceChildren() const {
    if (navTransition_) return {};
    auto top = topViewController();
    if (!top) return {};
    return {top.get()};
}

// Announces a top that did_show has not yet told of, such as one set while off screen. announcing_
// carries this over to appearanceDidForwardEnd(), which sends the matching did_show.
void NavigationController::appearanceWillForward(bool appearing, bool animated) {
    auto top = topViewController();
    if (!appearing || !top || announced_.lock() == top) return;
    announcing_ = true;
    if (will_show) will_show(*this, *top, animated);
}

void NavigationController::appearanceDidForwardEnd(bool appeared) {
    if (!appeared || !announcing_) return;
    announcing_ = false;
    // Read again, since the stack may have changed since will_show.
    auto top = topViewController();
    if (!top) return;
    announced_ = top;
    if (did_show) did_show(*this, *top, appearAnimated_);
}

}  // namespace ui
