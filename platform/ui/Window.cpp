/*
 * Keeps the list of live windows and the key window, puts a root view controller on show, and
 * leads each finger's touches to gesture recognisers and the view that was hit. touchBegan fixes a
 * finger's view and recognisers in a tracking record; the later phases look that record up and do
 * nothing without one. Recognisers hear of a phase before the view does, and one that becomes
 * active can take the touch away from the view. Ending or cancelling the touch drops the record.
 */
#include "ui/Window.h"

#include "base/RunLoop.h"
#include "ui/Application.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "ui/ViewController.h"

#include <algorithm>

namespace ui {

UI_DEFINE_VIEW_CLASS(Window, View)

namespace {
// Never destroyed: windows held by shared objects go when the process ends,
// after the statics of this file.
std::vector<Window*>& allWindows() {
    static auto* list = new std::vector<Window*>();
    return *list;
}
Window* gKey = nullptr;
base::TaskHandle gLayoutPass;

// Ended counts as active, so a recogniser that goes straight from Possible to Ended still cancels
// the view's touch.
bool isActive(GestureState s) {
    return s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
}
}  // namespace

// One finger's way through the tree.
struct Window::Tracking {
    std::shared_ptr<Touch> touch;
    // Weak, so a view may go away in mid-touch: liveView then gives null and only the recognisers
    // are still told. The cast there holds because touchBegan stores nothing but views.
    std::weak_ptr<base::Object> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    // Once set it stays set for this finger, so the view hears of the cancellation once and of
    // nothing after it.
    bool viewCancelled = false;
    View* liveView() const {
        auto o = view.lock();
        return o ? static_cast<View*>(o.get()) : nullptr;
    }
};

Window::Window() { allWindows().push_back(this); }

// The list and the key pointer do not own windows, so both must forget this one before its memory
// goes.
Window::~Window() {
    auto& l = allWindows();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (gKey == this) gKey = nullptr;
}

std::shared_ptr<Window> Window::makeWithScreenBounds() { return View::make<Window>(Screen::main()->bounds()); }

void Window::makeKeyAndVisible() {
    BASE_ASSERT_MAIN_THREAD();
    makeKeyWindow();
    setHidden(false);
    const bool wasVisible = visible_;
    visible_ = true;
    // The root starts to appear only on the first call; later calls just make the window key,
    // unhide it and lay it out.
    if (!wasVisible) rootAppears();
    layoutIfNeeded();
    ViewController::updateStatusBarAppearance();
}

void Window::setRootViewController(std::shared_ptr<ViewController> root) {
    if (root == root_) return;
    // Holds the old controller until its view is out of the tree and its disappearance has ended,
    // since root_ already names the new one.
    auto old = root_;
    root_ = std::move(root);
    if (old) {
        if (visible_ && old->appearState() != AppearState::Disappeared) {
            old->beginAppearanceTransition(false, false);
            if (old->isViewLoaded()) old->view()->removeFromSuperview();
            old->endAppearanceTransition();
        } else if (old->isViewLoaded()) {
            old->view()->removeFromSuperview();
        }
    }
    if (!root_) return;
    auto& view = root_->view();
    view->setFrame(bounds());
    view->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    insertSubview(view, 0);
    // In a window not yet visible the appearance waits for makeKeyAndVisible.
    if (visible_) rootAppears();
}

void Window::rootAppears() {
    // A root that is already appearing or on show must not begin a second transition.
    if (!root_ || root_->appearState() != AppearState::Disappeared) return;
    root_->beginAppearanceTransition(true, false);
    std::weak_ptr<ViewController> weak = root_;
    // Ending in a later turn of the run loop lets the layout in makeKeyAndVisible run between the
    // begin and the end. The weak pointer lets the controller go before then.
    base::RunLoop::main().after(0, [weak] {
        if (auto r = weak.lock()) r->endAppearanceTransition();
    });
}

Responder* Window::nextResponder() const { return Application::shared().get(); }

void Window::makeKeyWindow() { gKey = this; }
bool Window::isKeyWindow() const { return gKey == this; }
Window* Window::keyWindow() { return gKey; }
std::vector<Window*> Window::windows() { return allWindows(); }

void Window::scheduleLayoutPass() {
    // Many requests in one turn share a single pass over the windows.
    if (gLayoutPass.isPending()) return;
    gLayoutPass = base::RunLoop::main().after(0, [] {
        // Walks a copy, because a layout that creates a window would grow the list and invalidate
        // the loop's iterators.
        for (Window* w : std::vector<Window*>(allWindows())) w->layoutIfNeeded();
    });
}

std::shared_ptr<Window::Tracking> Window::trackingFor(const Touch* touch) const {
    for (auto& t : tracking_)
        if (t->touch.get() == touch) return t;
    return nullptr;
}

void Window::touchBegan(const std::shared_ptr<Touch>& touch) {
    BASE_ASSERT_MAIN_THREAD();
    touch->window = this;
    touch->phase = TouchPhase::Began;
    touch->previousLocation = touch->location;
    View* hit = hitTest(convertPointFrom(touch->location, nullptr));
    touch->view = hit;
    auto t = std::make_shared<Tracking>();
    t->touch = touch;
    if (hit) t->view = hit->weak_from_this();
    // Recorded even when nothing was hit; the later phases then find no recognisers and no view to
    // tell.
    tracking_.push_back(t);
    if (!hit) return;
    // A tap on a control belongs to the control, not to taps around it.
    const Control* control = nullptr;
    for (View* v = hit; v && !control; v = v->superview())
        if (auto* c = dynamic_cast<Control*>(v); c && c->isEnabled()) control = c;
    for (View* v = hit; v; v = v->superview()) {
        for (auto& g : v->gestureRecognizers()) {
            if (!g->isEnabled()) continue;
            auto* tap = dynamic_cast<TapGestureRecognizer*>(g.get());
            // With an enabled button in a cell, the cell's single-tap recogniser is left out. The
            // button's own recognisers stay, and so do double taps and other kinds of gesture on
            // the cell.
            if (control && v != control && tap && tap->numberOfTapsRequired == 1 &&
                static_cast<const View*>(control)->isDescendantOf(v))
                continue;
            if (g->should_receive_touch && !g->should_receive_touch(*g, *touch)) continue;
            t->recognizers.push_back(g);
        }
    }
    // The shared peers_ pointer names this finger's recognisers only while they are being called,
    // and is null again before the view is told.
    GestureRecognizer::peers_ = &t->recognizers;
    for (auto& g : t->recognizers) g->touchesBegan({touch});
    GestureRecognizer::peers_ = nullptr;
    afterRecognizers(*t);
    bool delayed = false;
    for (auto& g : t->recognizers) delayed |= g->delaysTouchesBegan() && g->state() == GestureState::Possible;
    if (!t->viewCancelled && !delayed)
        if (View* v = t->liveView()) v->touchesBegan({touch});
}

// Lets the first active recogniser that cancels touches take the finger from the view. The touch's
// phase is left as Cancelled, which is why touchMoved and touchEnded set their own phase again
// afterwards.
void Window::afterRecognizers(Tracking& t) {
    if (t.viewCancelled) return;
    for (auto& g : t.recognizers) {
        if (isActive(g->state()) && g->cancelsTouchesInView()) {
            t.viewCancelled = true;
            t.touch->phase = TouchPhase::Cancelled;
            if (View* v = t.liveView()) v->touchesCancelled({t.touch});
            return;
        }
    }
}

void Window::touchMoved(const std::shared_ptr<Touch>& touch) {
    auto t = trackingFor(touch.get());
    if (!t) return;
    touch->phase = TouchPhase::Moved;
    GestureRecognizer::peers_ = &t->recognizers;
    // Recognisers that have ended, failed or been cancelled get no more moves for this touch.
    for (auto& g : t->recognizers)
        if (g->state() == GestureState::Possible || g->state() == GestureState::Began || g->state() == GestureState::Changed)
            g->touchesMoved({touch});
    GestureRecognizer::peers_ = nullptr;
    afterRecognizers(*t);
    touch->phase = TouchPhase::Moved;
    if (!t->viewCancelled)
        if (View* v = t->liveView()) v->touchesMoved({touch});
}

void Window::touchEnded(const std::shared_ptr<Touch>& touch) {
    auto t = trackingFor(touch.get());
    if (!t) return;
    touch->phase = TouchPhase::Ended;
    GestureRecognizer::peers_ = &t->recognizers;
    for (auto& g : t->recognizers)
        if (g->state() == GestureState::Possible || g->state() == GestureState::Began || g->state() == GestureState::Changed)
            g->touchesEnded({touch});
    GestureRecognizer::peers_ = nullptr;
    afterRecognizers(*t);
    touch->phase = TouchPhase::Ended;
    if (!t->viewCancelled)
        if (View* v = t->liveView()) v->touchesEnded({touch});
    finishTracking(t, false);
}

void Window::touchCancelled(const std::shared_ptr<Touch>& touch) {
    auto t = trackingFor(touch.get());
    if (!t) return;
    touch->phase = TouchPhase::Cancelled;
    // Unlike a move or an end, a cancellation goes to the recognisers whatever their state.
    for (auto& g : t->recognizers) g->touchesCancelled({touch});
    if (!t->viewCancelled)
        if (View* v = t->liveView()) v->touchesCancelled({touch});
    finishTracking(t, true);
}

void Window::finishTracking(const std::shared_ptr<Tracking>& t, bool) {
    // The record goes first, so that the search below sees only other fingers. A recogniser shared
    // by two fingers is left alone when the first lifts and reset when the second does.
    tracking_.erase(std::remove(tracking_.begin(), tracking_.end(), t), tracking_.end());
    for (auto& g : t->recognizers) {
        bool stillUsed = false;
        for (auto& other : tracking_)
            stillUsed |= std::find(other->recognizers.begin(), other->recognizers.end(), g) != other->recognizers.end();
        if (!stillUsed) g->reset();
    }
}

}  // namespace ui
