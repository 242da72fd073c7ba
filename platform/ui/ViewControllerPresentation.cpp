/*
 * Puts one controller's view over another's inside a container view and takes it away again,
 * keeping the controllers' links, appearance callbacks and the status bar in step. Both directions
 * share a shape: refuse or go on, put one ModalTransition on the controllers involved, begin the
 * callbacks, move the views, then run a finish closure, which takes false to roll back. A set
 * transition_ works as a lock against a second presentation or dismissal until finish clears it.
 * The ModalPresentation record outlives the transition, because a dismissal needs the container
 * and the presenter's old place among its siblings.
 */
#include "ui/ViewController.h"

#include "base/Device.h"
#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/AnimatedTransitioning.h"
#include "ui/ScreenActivity.h"
#include "ui/InteractiveTransitioning.h"
#include "ui/TransitionContext.h"
#include "ui/TransitionView.h"
#include "ui/TransitioningDelegate.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <algorithm>

// Modal presentation and dismissal of view controllers, and the status bar,
// which the controller presented over the whole screen decides.

namespace ui {

// What a presented controller keeps while it is presented: its container
// and where the presenter's view went when the presentation took it out.
struct ModalPresentation {
    ModalPresentationStyle style = ModalPresentationStyle::FullScreen;
    std::shared_ptr<View> container;
    // Settled when the presentation starts, so the dismissal acts on the same answer even if the
    // controller's style is changed in between.
    bool removesPresenterView = false;
    // True just while the presenter's view is out of its parent; it makes a second removal or a
    // second restore do nothing.
    bool presenterViewRemoved = false;
    std::weak_ptr<View> presenterViewParent;
    std::size_t presenterViewIndex = 0;
};

// A presentation or dismissal under way. The controllers hold it; it holds
// them weakly, so that a transition that never completes keeps nobody.
struct ModalTransition {
    bool presenting = true;
    std::weak_ptr<ViewController> presenter;
    // One entry for a presentation, the whole stack for a dismissal, whose finish closure compares
    // this size with the number of entries that still lock.
    std::vector<std::weak_ptr<ViewController>> chain;  // presented first, then what it presents
    // Owned here, while its on_complete closure points back weakly, so the two form no cycle.
    std::shared_ptr<TransitionContext> context;
    std::function<void()> completion;
    bool animated = false;
    ScreenActivity::Token moving = ScreenActivity::begin();
};

namespace {

std::string describe(const ViewController* c) { return c ? "<" + c->className() + ">" : "<none>"; }

// On a device that is not an iPad the page and form sheets count as full-screen, so the
// presenter's view goes away under them too.
bool presenterDisappears(ModalPresentationStyle s) {
    switch (s) {
    case ModalPresentationStyle::FullScreen:
    case ModalPresentationStyle::CurrentContext:
        return true;
    case ModalPresentationStyle::PageSheet:
    case ModalPresentationStyle::FormSheet:
        return !base::Device::isPad();
    default:
        return false;
    }
}

bool currentContextStyle(ModalPresentationStyle s) {
    return s == ModalPresentationStyle::CurrentContext || s == ModalPresentationStyle::OverCurrentContext;
}

// Notes the parent and the index before detaching the view, since both are lost afterwards: the
// second of three siblings is stored with index 1. Nothing happens if the style keeps the
// presenter's view, or if that view is already out, not loaded or without a superview.
void removePresenterView(ModalPresentation& record, ViewController& presenter) {
    if (!record.removesPresenterView || record.presenterViewRemoved || !presenter.isViewLoaded()) return;
    auto view = presenter.view();
    View* parent = view->superview();
    if (!parent) return;
    const auto& siblings = parent->subviews();
    auto it = std::find(siblings.begin(), siblings.end(), view);
    record.presenterViewIndex = std::size_t(it - siblings.begin());
    record.presenterViewParent = parent->sharedFromThis();
    record.presenterViewRemoved = true;
    view->removeFromSuperview();
}

// Puts the view back at its old index, so siblings in front of it stay in front. If the parent has
// been destroyed meanwhile, the view stays out.
void restorePresenterView(ModalPresentation& record, ViewController& presenter) {
    if (!record.presenterViewRemoved) return;
    record.presenterViewRemoved = false;
    if (auto parent = record.presenterViewParent.lock()) parent->insertSubview(presenter.view(), record.presenterViewIndex);
}

}  // namespace

// The nearest controller going up from this one wins, so a child inside a container gets the
// container's answer when it presents nothing itself.
std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    for (const ViewController* c = this; c; c = c->parent_)
        if (c->presented_) return c->presented_;
    return nullptr;
}

ViewController* ViewController::presentingViewController() const {
    for (const ViewController* c = this; c; c = c->parent_)
        if (c->presenting_) return c->presenting_;
    return nullptr;
}

// The search for a context starts at this controller itself. With a child in a container in a
// root, a current-context style picks the first of the three that defines a context; other styles
// go straight to the root, which is also the fallback when none does.
ViewController* ViewController::presentationContext(ModalPresentationStyle style) {
    ViewController* c = this;
    if (currentContextStyle(style)) {
        for (ViewController* a = this; a; a = a->parent_)
            if (a->definesContext_) return a;
    }
    while (c->parent_) c = c->parent_;
    return c;
}

ViewController* ViewController::topmostPresentedController() {
    Window* w = Window::keyWindow();
    ViewController* c = w ? w->rootViewController().get() : nullptr;
    while (c && c->presented_) c = c->presented_.get();
    return c;
}

// Changes nothing until the last check has passed, so a refused call leaves both controllers as
// they were. The completion runs only after a presentation that went through, not after a refusal
// or a rollback.
void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    BASE_ASSERT_MAIN_THREAD();
    if (!controller) return;
    const ModalPresentationStyle style = controller->presentationStyle_;
    ViewController* p = presentationContext(style);
    auto refuse = [&](const std::string& why) { base::SystemConsole::log("Warning: Attempt to present " + describe(controller.get()) + " on " + describe(p) + why); };
    if (controller.get() == p || controller->presenting_ || controller->parent_) {
        refuse(": it is already presented or is a child controller");
        return;
    }
    if (p->presented_) {
        refuse(" which is already presenting " + describe(p->presented_.get()));
        return;
    }
    // Having passed the check above, p can still be the one moving: itself being presented, or
    // being dismissed by the controller below it.
    if (p->transition_) {
        refuse(" while a presentation is in progress!");
        return;
    }
    // Reads view_ instead of view(), which would load the view just to find it outside a window.
    if (!p->view_ || !p->view_->window()) {
        refuse(" whose view is not in the window hierarchy!");
        return;
    }
    if (auto why = controller->presentationRefusal()) {
        base::SystemConsole::log(*why);
        return;
    }

    auto presenter = p->sharedFromThis();
    auto record = std::make_shared<ModalPresentation>();
    record->style = style;
    record->removesPresenterView = presenterDisappears(style);
    auto container = View::make<TransitionView>();
    container->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // For a current-context style the container lies directly above the context's view with the
    // same frame, so a view at 0,64 of 320x416 has just that area covered. Otherwise the container
    // fills the window.
    if (currentContextStyle(style) && p->view_->superview()) {
        View* parent = p->view_->superview();
        container->setFrame(p->view_->frame());
        parent->insertSubviewAbove(container, p->view_.get());
    } else {
        Window* w = p->view_->window();
        container->setFrame(w->bounds());
        w->addSubview(container);
    }
    record->container = container;

    // The links, the lock and the flag are set before the view is loaded, so viewDidLoad already
    // sees who presents the controller, and an attempt to present from there is refused.
    p->presented_ = controller;
    controller->presenting_ = p;
    controller->presentation_ = record;
    auto t = std::make_shared<ModalTransition>();
    t->presenting = true;
    t->presenter = presenter;
    t->chain = {controller};
    t->completion = std::move(completion);
    t->animated = animated;
    p->transition_ = t;
    controller->transition_ = t;
    controller->beingPresented_ = true;

    const auto& view = controller->view();  // loads it first, as the platform does
    const gfx::Rect final = container->bounds();
    if (record->removesPresenterView) p->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);

    // Weak, because the closure ends up inside the context that the transition owns. Once finish
    // has run and both controllers have let go of the transition, a further call finds nothing and
    // returns.
    std::weak_ptr<ModalTransition> weak = t;
    auto finish = [weak](bool done) {
        auto t = weak.lock();
        if (!t) return;
        auto presented = t->chain.front().lock();
        auto presenter = t->presenter.lock();
        // One side is gone: the survivor is just unlocked, with no callbacks and no completion.
        if (!presented || !presenter) {
            if (presented) presented->transition_.reset();
            if (presenter) presenter->transition_.reset();
            return;
        }
        auto record = presented->presentation_;
        // The lock is lifted before any callback or the completion runs, so these may present or
        // dismiss at once without being refused.
        presenter->transition_.reset();
        presented->transition_.reset();
        presented->beingPresented_ = false;
        if (done) {
            // An animator may have finished without adding the view or with another frame; the end
            // state is made the same here.
            if (!presented->view_->superview()) record->container->addSubview(presented->view_);
            presented->view_->setFrame(record->container->bounds());
            presented->endAppearanceTransition();
            if (record->removesPresenterView) {
                presenter->endAppearanceTransition();
                // Taken out only at the end: without it the animation would run over an empty
                // place.
                removePresenterView(*record, *presenter);
            }
            if (t->completion) t->completion();
        } else {
            // Rollback. The appearance already begun is reversed without animation and ended at
            // once, then the container and the links go. The presenter's view was not yet removed
            // on this path, so it needs no restoring.
            presented->beginAppearanceTransition(false, false);
            presented->endAppearanceTransition();
            if (record->removesPresenterView) {
                presenter->beginAppearanceTransition(true, false);
                presenter->endAppearanceTransition();
            }
            presented->view_->removeFromSuperview();
            record->container->removeFromSuperview();
            presenter->presented_.reset();
            presented->presenting_ = nullptr;
            presented->presentation_.reset();
        }
        updateStatusBarAppearance();
    };

    std::shared_ptr<TransitioningDelegate> delegate = controller->transitioningDelegate();
    std::shared_ptr<AnimatedTransitioning> animator;
    // Here p is the controller that really presents and *this the one that was asked; they differ
    // when a child presents through its container.
    if (animated && delegate) animator = delegate->animationControllerForPresentedController(*controller, *p, *this);
    if (animator) {
        auto interaction = delegate->interactionControllerForPresentation(*animator);
        auto ctx = std::make_shared<TransitionContext>(container, presenter, controller, true, interaction != nullptr);
        const gfx::Rect presenterFrame = container->convertRectFrom(p->view_->bounds(), p->view_.get());
        // The presenter stays where it is. The empty rectangle stands for the new view's start,
        // which is left to the animator.
        ctx->setFrames(presenterFrame, presenterFrame, gfx::Rect(), final);
        ctx->setAnimator(animator);
        ctx->on_complete = finish;
        t->context = ctx;
        // The new view is not added to the container on this path; the animator does that, or
        // finish as a fallback. The lock holds until on_complete is called.
        if (interaction) interaction->startInteractiveTransition(ctx);
        else animator->animateTransition(*ctx);
        return;
    }
    view->setFrame(final);
    container->addSubview(view);
    if (!animated) {
        // Even without animation the end waits for the run loop, so did-appear and the completion
        // come after this call has returned.
        base::RunLoop::main().after(0, [finish] { finish(true); });
        return;
    }
    if (controller->transitionStyle_ == ModalTransitionStyle::CrossDissolve) {
        view->setAlpha(0);
        View::animate(kPresentationDuration, [&] { view->setAlpha(1); }, [finish](bool) { finish(true); });
    } else {
        // The other styles, the flip included, slide up: in a container 480 high the view starts
        // at y 480 and ends at 0.
        view->setFrame(final.offsetBy(0, final.height()));
        View::animate(kPresentationDuration, [&] { view->setFrame(final); }, [finish](bool) { finish(true); });
    }
}

// Works from either side. If A presents B and B presents C, a call on C or on B removes C, and a
// call on A removes both.
void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    BASE_ASSERT_MAIN_THREAD();
    ViewController* presenter = nullptr;
    for (ViewController* c = this; c && !presenter; c = c->parent_)
        if (c->presented_) presenter = c;
    if (!presenter) presenter = presentingViewController();
    if (!presenter) {
        // Nothing to dismiss: the completion still runs, a moment later.
        if (completion) base::RunLoop::main().after(0, std::move(completion));
        return;
    }
    presenter->dismissPresented(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion) {
    auto target = presented_;
    if (!target) return;
    // Either side can be busy by itself: this controller with its own presentation, or the target
    // with presenting another one.
    if (transition_ || target->transition_) {
        base::SystemConsole::log("Warning: Attempt to dismiss from view controller " + describe(this) +
                                 " while a presentation or dismiss is in progress!");
        return;
    }
    auto presenter = sharedFromThis();
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = target; c; c = c->presented_) chain.push_back(c);
    auto record = target->presentation_;
    auto top = chain.back();

    auto t = std::make_shared<ModalTransition>();
    t->presenting = false;
    t->presenter = presenter;
    t->chain.assign(chain.begin(), chain.end());
    t->completion = std::move(completion);
    t->animated = animated;
    transition_ = t;
    for (auto& c : chain) {
        c->transition_ = t;
        c->beingDismissed_ = true;
    }

    // The presenter's view has to be back in the window before the animation uncovers it and
    // before its frame is converted for the animator.
    restorePresenterView(*record, *this);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->beginAppearanceTransition(false, animated);
    if (record->removesPresenterView) beginAppearanceTransition(true, animated);

    std::weak_ptr<ModalTransition> weak = t;
    auto finish = [weak](bool done) {
        auto t = weak.lock();
        if (!t) return;
        auto presenter = t->presenter.lock();
        std::vector<std::shared_ptr<ViewController>> chain;
        for (auto& w : t->chain)
            if (auto c = w.lock()) chain.push_back(c);
        // With any controller of the stack gone there is nothing consistent to finish, so the rest
        // are only unlocked.
        if (!presenter || chain.size() != t->chain.size()) {
            if (presenter) presenter->transition_.reset();
            for (auto& c : chain) c->transition_.reset();
            return;
        }
        auto record = chain.front()->presentation_;
        presenter->transition_.reset();
        for (auto& c : chain) {
            c->transition_.reset();
            c->beingDismissed_ = false;
        }
        if (done) {
            if (record->removesPresenterView) presenter->endAppearanceTransition();
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->endAppearanceTransition();
            // A second loop, so that the links are still whole while the did-disappear callbacks
            // run. The local chain keeps the controllers alive as their owners let go of them.
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                auto& c = *it;
                if (c->view_) {
                    c->view_->removeFromSuperview();
                    // Undoes a cross dissolve, which leaves the view at alpha 0 and would keep it
                    // invisible when shown another way later.
                    c->view_->setAlpha(1);
                }
                if (c->presentation_ && c->presentation_->container) c->presentation_->container->removeFromSuperview();
                c->presentation_.reset();
                c->presenting_ = nullptr;
                c->presented_.reset();
            }
            presenter->presented_.reset();
            if (t->completion) t->completion();
        } else {
            // Rollback: the stack appears again from the bottom up with its links untouched, and
            // the presenter's view goes out once more, its place recorded afresh.
            for (auto& c : chain) {
                c->beginAppearanceTransition(true, false);
                c->endAppearanceTransition();
                if (c->view_ && c->presentation_) {
                    if (!c->view_->superview()) c->presentation_->container->addSubview(c->view_);
                    c->view_->setFrame(c->presentation_->container->bounds());
                    c->view_->setAlpha(1);
                }
            }
            if (record->removesPresenterView) {
                presenter->beginAppearanceTransition(false, false);
                presenter->endAppearanceTransition();
                removePresenterView(*record, *presenter);
            }
        }
        updateStatusBarAppearance();
    };

    // The topmost controller's delegate and style decide, since its view is the one that moves;
    // those below it vanish at the end.
    std::shared_ptr<TransitioningDelegate> delegate = top->transitioningDelegate();
    std::shared_ptr<AnimatedTransitioning> animator;
    if (animated && delegate) animator = delegate->animationControllerForDismissedController(*top);
    auto container = top->presentation_ ? top->presentation_->container : record->container;
    if (animator) {
        auto interaction = delegate->interactionControllerForDismissal(*animator);
        auto ctx = std::make_shared<TransitionContext>(container, top, presenter, true, interaction != nullptr);
        const gfx::Rect b = container->bounds();
        const gfx::Rect presenterFrame =
            view_ && view_->window() ? container->convertRectFrom(view_->bounds(), view_.get()) : b;
        ctx->setFrames(b, gfx::Rect(), presenterFrame, presenterFrame);
        ctx->setAnimator(animator);
        ctx->on_complete = finish;
        t->context = ctx;
        if (interaction) interaction->startInteractiveTransition(ctx);
        else animator->animateTransition(*ctx);
        return;
    }
    if (!animated || !top->view_) {
        base::RunLoop::main().after(0, [finish] { finish(true); });
        return;
    }
    auto view = top->view_;
    if (top->transitionStyle_ == ModalTransitionStyle::CrossDissolve) {
        View::animate(kPresentationDuration, [&] { view->setAlpha(0); }, [finish](bool) { finish(true); });
    } else {
        const gfx::Rect f = view->frame();
        View::animate(kPresentationDuration, [&] { view->setFrame(f.offsetBy(0, f.height())); },
                      [finish, view, f](bool) {
                          // The view leaves its container first and gets its old frame back after
                          // that, so it is not seen jumping up again.
                          finish(true);
                          view->setFrame(f);
                      });
    }
}

// ---- Status bar

void ViewController::setNeedsStatusBarAppearanceUpdate() { updateStatusBarAppearance(); }

// Walks up from the root and keeps the last controller that covers the presenter or asks to
// capture the bar. If the root presents a full-screen B and B a custom-style C, B decides unless C
// captures.
void ViewController::updateStatusBarAppearance() {
    Window* w = Window::keyWindow();
    ViewController* c = w ? w->rootViewController().get() : nullptr;
    if (!c) return;
    for (ViewController* p = c->presented_.get(); p; p = p->presented_.get())
        if (presenterDisappears(p->presentationStyle_) || p->capturesStatusBar_) c = p;
    // Style and visibility are followed separately and may end at different children. A controller
    // must not name itself here, or the loop would not end.
    ViewController* style = c;
    while (auto* next = style->childViewControllerForStatusBarStyle()) style = next;
    ViewController* hidden = c;
    while (auto* next = hidden->childViewControllerForStatusBarHidden()) hidden = next;
    Screen::main()->setStatusBarStyle(style->preferredStatusBarStyle());
    Screen::main()->setStatusBarHidden(hidden->prefersStatusBarHidden());
}

}  // namespace ui
