/*
 * Keeps a tree of views and a matching tree of layers in step, and runs layout, hit testing,
 * constraints and accessibility lookups over it. Geometry and looks live in the layer, so setters
 * write there and pass size changes on to autoresizing and layout. Parents own their subviews,
 * while the links back to superview, controller and gesture view are raw pointers that are cleared
 * by hand when a link ends. Insertions go through one attach step that fires the will hooks,
 * changes both trees, then fires the did hooks. Layout is only flagged at first; a later pass or
 * layoutIfNeeded walks down from a flagged view.
 */
#include "ui/View.h"

#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "ui/Accessibility.h"
#include "ui/Appearance.h"
#include "ui/GestureRecognizer.h"
#include "ui/InterfaceValues.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutEngine.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Matches the whole name with its case, so "scaletofill" gives nullopt, which the contentMode
// property turns into a bad-value error.
std::optional<ContentMode> contentModeNamed(const std::string& s) {
    static const std::pair<const char*, ContentMode> names[] = {
        {"scaleToFill", ContentMode::ScaleToFill}, {"scaleAspectFit", ContentMode::ScaleAspectFit},
        {"scaleAspectFill", ContentMode::ScaleAspectFill}, {"redraw", ContentMode::Redraw},
        {"center", ContentMode::Center}, {"top", ContentMode::Top}, {"bottom", ContentMode::Bottom},
        {"left", ContentMode::Left}, {"right", ContentMode::Right}, {"topLeft", ContentMode::TopLeft},
        {"topRight", ContentMode::TopRight}, {"bottomLeft", ContentMode::BottomLeft},
        {"bottomRight", ContentMode::BottomRight}};
    for (auto& [n, m] : names)
        if (s == n) return m;
    return std::nullopt;
}

// Wraps a typed setter as an untyped property setter: a value of the wrong kind returns an error
// and leaves the view untouched, and null means success. The name is captured as a bare pointer,
// so it has to outlive the setter; the callers pass string literals. The three templates below
// follow the same pattern.
template <class F>
ViewClass::PropertySetter boolProperty(const char* name, F set) {
    return [name, set](View& v, const base::Value& value) -> base::ErrorPtr {
        auto b = value.boolean();
        if (!b) return InterfaceValues::badValue(name, value);
        set(v, *b);
        return nullptr;
    };
}

template <class F>
ViewClass::PropertySetter numberProperty(const char* name, F set) {
    return [name, set](View& v, const base::Value& value) -> base::ErrorPtr {
        auto n = value.number();
        if (!n) return InterfaceValues::badValue(name, value);
        set(v, *n);
        return nullptr;
    };
}

template <class F>
ViewClass::PropertySetter stringProperty(const char* name, F set) {
    return [name, set](View& v, const base::Value& value) -> base::ErrorPtr {
        auto s = InterfaceValues::text(value);
        if (!s) return InterfaceValues::badValue(name, value);
        set(v, *s);
        return nullptr;
    };
}

template <class F>
ViewClass::PropertySetter colorProperty(const char* name, F set) {
    return [name, set](View& v, const base::Value& value) -> base::ErrorPtr {
        auto c = InterfaceValues::color(value);
        if (!c) return InterfaceValues::badValue(name, value);
        set(v, *c);
        return nullptr;
    };
}

// The transform from a view's bounds to its root's bounds.
gfx::AffineTransform toRoot(const View* v) {
    // The loop stops at the view without a superview, so the root's own transform is not included.
    // For plain views with no scrolling or transform, one at (10, 20) inside one at (5, 5) maps
    // its (0, 0) to (15, 25) in the root.
    gfx::AffineTransform t;
    for (; v && v->superview(); v = v->superview()) t = t.concat(v->layer()->transformToSuperlayer());
    return t;
}

const View* rootOf(const View* v) {
    while (v && v->superview()) v = v->superview();
    return v;
}

}  // namespace

// The description is built once, on the first call, and is never deleted, so the returned
// reference stays valid for the rest of the run. Each entry goes through the public setter where
// the view has one, so loaded values get the same clamping and notifications as values set in
// code.
ViewClass& View::viewClass() {
    static ViewClass* described = [] {
        auto* c = new ViewClass("View", nullptr, [] { return std::make_shared<View>(); });
        c->property("backgroundColor", colorProperty("backgroundColor", [](View& v, gfx::Color c) { v.setBackgroundColor(c); }));
        c->property("alpha", numberProperty("alpha", [](View& v, double a) { v.setAlpha(a); }));
        c->property("hidden", boolProperty("hidden", [](View& v, bool b) { v.setHidden(b); }));
        c->property("clipsToBounds", boolProperty("clipsToBounds", [](View& v, bool b) { v.setClipsToBounds(b); }));
        c->property("opaque", boolProperty("opaque", [](View& v, bool b) { v.setOpaque(b); }));
        c->property("userInteractionEnabled",
                    boolProperty("userInteractionEnabled", [](View& v, bool b) { v.setUserInteractionEnabled(b); }));
        c->property("multipleTouchEnabled",
                    boolProperty("multipleTouchEnabled", [](View& v, bool b) { v.setMultipleTouchEnabled(b); }));
        c->property("translatesAutoresizingMaskIntoConstraints",
                    boolProperty("translatesAutoresizingMaskIntoConstraints",
                                 [](View& v, bool b) { v.setTranslatesAutoresizingMaskIntoConstraints(b); }));
        // The cast drops the fraction, so 3.9 becomes tag 3.
        c->property("tag", numberProperty("tag", [](View& v, double t) { v.setTag(long(t)); }));
        c->property("cornerRadius", numberProperty("cornerRadius", [](View& v, double r) { v.layer()->setCornerRadius(r); }));
        c->property("borderWidth", numberProperty("borderWidth", [](View& v, double w) { v.layer()->setBorderWidth(w); }));
        c->property("borderColor", colorProperty("borderColor", [](View& v, gfx::Color c) { v.layer()->setBorderColor(c); }));
        c->property("tintColor", colorProperty("tintColor", [](View& v, gfx::Color c) { v.setTintColor(c); }));
        c->property("contentMode", [](View& v, const base::Value& value) -> base::ErrorPtr {
            // A value that is not a string ends in the same error as an unknown name.
            auto m = value.string() ? contentModeNamed(*value.string()) : std::nullopt;
            if (!m) return InterfaceValues::badValue("contentMode", value);
            v.setContentMode(*m);
            return nullptr;
        });
        c->property("accessibilityLabel",
                    stringProperty("accessibilityLabel", [](View& v, const std::string& s) { v.setAccessibilityLabel(s); }));
        c->property("accessibilityHint",
                    stringProperty("accessibilityHint", [](View& v, const std::string& s) { v.setAccessibilityHint(s); }));
        c->property("accessibilityIdentifier", stringProperty("accessibilityIdentifier", [](View& v, const std::string& s) {
                        v.setAccessibilityIdentifier(s);
                    }));
        c->property("isAccessibilityElement",
                    boolProperty("isAccessibilityElement", [](View& v, bool b) { v.setIsAccessibilityElement(b); }));
        ViewClass::registerClass(*c);
        return c;
    }();
    return *described;
}

// The layer is shared and can outlive the view, but it knows its delegate by raw pointer; the
// destructor has to clear it again.
View::View() : layer_(Layer::make()) { layer_->setDelegate(this); }

View::~View() {
    // Subviews and recognizers may be held elsewhere and live on, so their raw pointers to this
    // view are cleared. No move hooks run here.
    for (auto& s : subviews_) s->superview_ = nullptr;
    for (auto& g : gestures_) g->view_ = nullptr;
    // Works on a copy, so a detach that edits the list cannot upset the loop.
    auto held = constraints_;
    for (auto& c : held) c->detach();
    auto refs = referencingConstraints_;
    for (auto* c : refs) {
        if (c->holder_ && c->holder_ != this) c->holder_->removeConstraint(c->shared_from_this());
        c->forget(this);
    }
    layer_->setDelegate(nullptr);
}

void View::initWithFrame(const gfx::Rect& frame) { setFrame(frame); }

base::ErrorPtr View::initWithCoder() { return nullptr; }

// Changes are announced while the layer still holds the old values, and the old size is read first
// so that sizeChanged can compare it with the result.
void View::setFrame(const gfx::Rect& f) {
    BASE_ASSERT_MAIN_THREAD();
    const gfx::Size old = bounds().size;
    noteAnimatedChange("position");
    // Compares with the standardized size, because a rectangle given with width -4 stands for one
    // of width 4 and may be no change at all.
    if (!(old == f.standardized().size)) noteAnimatedChange("bounds");
    if (transform().isIdentity()) {
        layer_->setFrame(f);
    } else {
        // With a transform the frame moves the centre and keeps the bounds.
        layer_->setPosition({f.midX(), f.midY()});
    }
    // Does nothing when the transformed branch ran, as that one leaves the bounds alone.
    sizeChanged(old);
}

// The position is not touched, and a change of the bounds' origin alone, as in scrolling, causes
// no autoresizing or layout because sizeChanged looks at the size only.
void View::setBounds(const gfx::Rect& b) {
    BASE_ASSERT_MAIN_THREAD();
    const gfx::Size old = bounds().size;
    noteAnimatedChange("bounds");
    layer_->setBounds(b.standardized());
    sizeChanged(old);
}

void View::setCenter(gfx::Point c) {
    BASE_ASSERT_MAIN_THREAD();
    noteAnimatedChange("position");
    layer_->setPosition(c);
}

void View::setTransform(const gfx::AffineTransform& t) {
    noteAnimatedChange("transform");
    layer_->setTransform(gfx::Transform3D::fromAffine(t));
}

// Subviews are autoresized before layout is flagged, so a later layoutSubviews starts from the
// adjusted frames and has the last word.
void View::sizeChanged(gfx::Size old) {
    const gfx::Size now = bounds().size;
    if (old == now) return;
    if (autoresizesSubviews_)
        for (auto& s : std::vector<std::shared_ptr<View>>(subviews_)) s->autoresize(old, now);
    setNeedsLayout();
}

// Views without a mask stay where they are, and views placed by constraints are left to the layout
// engine. The others go through setFrame, so their own subviews follow in turn.
void View::autoresize(gfx::Size oldSuper, gfx::Size newSuper) {
    if (autoresizing_ == Autoresizing::None || !translatesMask_) return;
    gfx::Rect f = frame();
    // Splits the superview's change along one axis among the flexible parts, in proportion to
    // their present sizes. With start 20, length 50 and end 30 in a total of 100, flexible length
    // and end, and a new total of 140, the 40 extra are shared over 80: length gains 25 and
    // becomes 75, the end gains 15 and becomes 45. The end is not returned, since it follows from
    // the other two.
    auto axis = [](double start, double length, double oldTotal, double delta, bool flexStart, bool flexLength,
                   bool flexEnd) -> std::pair<double, double> {
        if (delta == 0 || (!flexStart && !flexLength && !flexEnd)) return {start, length};
        const double end = oldTotal - start - length;
        double parts = (flexStart ? start : 0) + (flexLength ? length : 0) + (flexEnd ? end : 0);
        const int count = int(flexStart) + int(flexLength) + int(flexEnd);
        auto share = [&](bool flex, double value) {
            if (!flex) return 0.0;
            // When the flexible parts add up to nothing, proportions are undefined and the change
            // is split evenly: two parts of size 0 and a change of 100 get 50 each.
            return parts > 0 ? delta * value / parts : delta / count;
        };
        const double dStart = share(flexStart, start), dLength = share(flexLength, length);
        // A length cannot go below zero: 20 with a share of -50 ends at 0, not -30.
        return {start + dStart, std::max(0.0, length + dLength)};
    };
    using namespace Autoresizing;
    auto [x, w] = axis(f.x(), f.width(), oldSuper.width, newSuper.width - oldSuper.width, autoresizing_ & FlexibleLeftMargin,
                       autoresizing_ & FlexibleWidth, autoresizing_ & FlexibleRightMargin);
    auto [y, h] = axis(f.y(), f.height(), oldSuper.height, newSuper.height - oldSuper.height,
                       autoresizing_ & FlexibleTopMargin, autoresizing_ & FlexibleHeight, autoresizing_ & FlexibleBottomMargin);
    setFrame(gfx::Rect(x, y, w, h));
}

// Converts by way of the root, so both views must be in the same tree for the result to mean
// anything. A null target leaves the point in root coordinates, whether or not the root is a
// window.
gfx::Point View::convertPoint(gfx::Point p, const View* to) const {
    const gfx::Point inRoot = toRoot(this).apply(p);
    if (!to) return inRoot;
    return toRoot(to).inverted().apply(inRoot);
}

gfx::Point View::convertPointFrom(gfx::Point p, const View* from) const {
    const gfx::Point inRoot = from ? toRoot(from).apply(p) : p;
    return toRoot(this).inverted().apply(inRoot);
}

gfx::Rect View::convertRect(const gfx::Rect& r, const View* to) const {
    const gfx::Rect inRoot = toRoot(this).apply(r);
    if (!to) return inRoot;
    return toRoot(to).inverted().apply(inRoot);
}

gfx::Rect View::convertRectFrom(const gfx::Rect& r, const View* from) const {
    const gfx::Rect inRoot = from ? toRoot(from).apply(r) : r;
    return toRoot(this).inverted().apply(inRoot);
}

void View::setAlpha(double a) {
    BASE_ASSERT_MAIN_THREAD();
    noteAnimatedChange("opacity");
    layer_->setOpacity(std::clamp(a, 0.0, 1.0));
}

void View::setHidden(bool h) {
    BASE_ASSERT_MAIN_THREAD();
    // The superview's hook fires only on a real change, so setting the same value again costs no
    // extra work there.
    if (h == isHidden()) return;
    layer_->setHidden(h);
    if (superview_) superview_->subviewDidChangeHidden(*this);
}

void View::setBackgroundColor(std::optional<gfx::Color> c) {
    noteAnimatedChange("backgroundColor");
    layer_->setBackgroundColor(std::move(c));
}

// The nearest tint set on the way up wins, and the colour is looked up on each call, so nothing
// needs refreshing when a view moves.
gfx::Color View::tintColor() const {
    for (const View* v = this; v; v = v->superview_)
        if (v->tint_) return *v->tint_;
    return gfx::Color(0, 122.0 / 255, 1, 1);
}

void View::setTintColor(std::optional<gfx::Color> c) {
    tint_ = std::move(c);
    tintChanged();
}

// Stops at subviews with a tint of their own, since neither they nor what inherits from them sees
// a different colour.
void View::tintChanged() {
    tintColorDidChange();
    for (auto& s : subviews_)
        if (!s->tint_) s->tintChanged();
}

// Tags start at 0, so searching for 0 normally returns the view it was called on.
View* View::viewWithTag(long tag) {
    if (tag_ == tag) return this;
    for (auto& s : subviews_)
        if (View* v = s->viewWithTag(tag)) return v;
    return nullptr;
}

void View::drawLayer(Layer& layer, gfx::ImageContext& context) { draw(context, bounds()); }

// Only the root is tested, so a view in a tree that does not hang under a window gets null.
Window* View::window() const {
    const View* root = rootOf(this);
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

Responder* View::nextResponder() const {
    if (owningController_) return owningController_;
    return superview_;
}

void View::addSubview(const std::shared_ptr<View>& view) { insertSubview(view, subviews_.size()); }

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    // Refuses to put a view into itself or into one of its own descendants, which would make a
    // cycle that the upward walks could never leave. Such calls are ignored silently.
    if (!view || view.get() == this || isDescendantOf(view.get())) return;
    attach(view, index);
}

// Moves or inserts a view, keeping subviews_ and the sublayers at the same index. The caller must
// have ruled out null and cycles.
void View::attach(const std::shared_ptr<View>& view0, std::size_t index) {
    BASE_ASSERT_MAIN_THREAD();
    auto view = view0;  // keeps it alive while it moves
    // Read before anything changes, because window() is worked out from the superview chain and
    // would give the new answer afterwards.
    Window* oldWindow = view->window();
    // A move within the same parent only changes the order: no hooks run and no layout is flagged.
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        const std::size_t at = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        view->layer_->removeFromSuperlayer();
        // The index counts positions before the removal. Moving A in [A, B, C] to index 2 takes A
        // out, lowers the index to 1 and gives [B, A, C], so A lands just behind C as asked.
        if (index > at) --index;
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + long(index), view);
        layer_->insertSublayer(view->layer_, index);
        return;
    }
    Window* newWindow = window();
    view->willMoveToSuperview(this);
    // Window hooks run only when the window really differs, so a move between parents in one
    // window stays silent about it.
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    // The parent is read again here, after the will hooks have run, and the index is clamped only
    // once the view has left its old place.
    if (view->superview_) {
        View* old = view->superview_;
        old->willRemoveSubview(view.get());
        old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), view));
        view->layer_->removeFromSuperlayer();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + long(index), view);
    layer_->insertSublayer(view->layer_, index);
    view->superview_ = this;
    view->didMoveToSuperview();
    didAddSubview(view.get());
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    // A view without its own tint now inherits from a new chain, so it is told even if the colour
    // happens to be equal.
    if (!view->tint_) view->tintChanged();
    view->setNeedsLayout();
}

// The view hears first, then its controller, then the subviews. After the move the order differs:
// the controller comes last, when the whole subtree has been told.
void View::notifyWillMoveToWindow(Window* newWindow) {
    willMoveToWindow(newWindow);
    if (owningController_) owningController_->rootViewWillMoveToWindow(newWindow);
    for (auto& s : subviews_) s->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews_)) s->notifyDidMoveToWindow();
    if (owningController_) owningController_->rootViewDidMoveToWindow();
}

void View::didMoveToWindow() {
    // The appearance is applied once in a view's life, the first time it reaches a window. The
    // flag is set first so that a nested call cannot apply it twice. Overrides that skip the base
    // lose this step.
    if (window() && !appearanceApplied_) {
        appearanceApplied_ = true;
        Appearance::applyTo(*this);
    }
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    // An unknown sibling puts the view at the very back; insertSubviewAbove puts it at the very
    // front instead.
    insertSubview(view, it == subviews_.end() ? 0 : std::size_t(it - subviews_.begin()));
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const View* sibling) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    insertSubview(view, it == subviews_.end() ? subviews_.size() : std::size_t(it - subviews_.begin()) + 1);
}

void View::removeFromSuperview() {
    BASE_ASSERT_MAIN_THREAD();
    View* old = superview_;
    if (!old) return;
    auto it = std::find_if(old->subviews_.begin(), old->subviews_.end(), [&](auto& v) { return v.get() == this; });
    if (it == old->subviews_.end()) return;
    // The parent may hold the last reference, so this one keeps the view alive until the method
    // ends.
    auto keep = *it;
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    old->willRemoveSubview(this);
    // Searches again rather than reusing the iterator, since the hooks above may have changed the
    // list.
    old->subviews_.erase(std::find(old->subviews_.begin(), old->subviews_.end(), keep));
    layer_->removeFromSuperlayer();
    superview_ = nullptr;
    // The subtree is still whole at this point, so a first responder deep inside it is found too.
    // The cast is needed because a responder need not be a view.
    if (Responder::firstResponder() && dynamic_cast<View*>(Responder::firstResponder()) &&
        static_cast<View*>(Responder::firstResponder())->isDescendantOf(this))
        Responder::firstResponder()->resignFirstResponder();
    // Constraints that reach outside the removed subtree go with it.
    std::vector<LayoutConstraint*> outside;
    // Collects first and removes afterwards, so the lists are not edited while they are walked. A
    // constraint held by the old parent to pin this view is collected; one held inside the subtree
    // stays and still works if the view is added again.
    std::function<void(View&)> gather = [&](View& v) {
        for (auto* c : v.referencingConstraints_)
            if (c->holder_ && !c->holder_->isDescendantOf(this)) outside.push_back(c);
        for (auto& s : v.subviews_) gather(*s);
    };
    gather(*this);
    for (auto* c : outside)
        if (c->holder_) c->holder_->removeConstraint(c->shared_from_this());
    didMoveToSuperview();
    if (oldWindow) notifyDidMoveToWindow();
    old->setNeedsLayout();
}

void View::bringSubviewToFront(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    // Takes the reorder path of attach, where the index drops by one after the removal and so
    // names the last place.
    attach(keep, subviews_.size());
}

void View::sendSubviewToBack(const View* view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end()) return;
    auto keep = *it;
    attach(keep, 0);
}

bool View::isDescendantOf(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

void View::setNeedsLayout() {
    BASE_ASSERT_MAIN_THREAD();
    // Flags this view only; neither ancestors nor subviews are marked.
    needsLayout_ = true;
    Window::scheduleLayoutPass();
}

void View::layoutIfNeeded() {
    BASE_ASSERT_MAIN_THREAD();
    // Climbs all the way up instead of stopping at the first unflagged ancestor, because a flagged
    // one higher up may still change this view's size. Everything under the chosen view is laid
    // out, siblings included.
    View* top = this;
    for (View* v = superview_; v; v = v->superview_)
        if (v->needsLayout_) top = v;
    top->layoutSubtree();
}

void View::layoutSubtree() {
    if (needsLayout_) {
        // Cleared before the layout runs, so a setNeedsLayout made during it is kept and not wiped
        // out.
        needsLayout_ = false;
        // A controller's root view tells its controller around its own layout.
        auto* controller = owningController_;
        if (controller) controller->viewWillLayoutSubviews();
        layoutSubviews();
        // Layout code may have changed the owner, so only a controller that still owns the view
        // hears the second call.
        if (controller && controller == owningController_) controller->viewDidLayoutSubviews();
    }
    // Descends even when this view needed nothing, as a flagged view may sit below. Parents go
    // first, so subviews are laid out at their new size.
    for (auto& s : std::vector<std::shared_ptr<View>>(subviews_)) s->layoutSubtree();
}

void View::layoutSubviews() { LayoutEngine::solve(*this); }

// Ignores the size offered and answers the present one, so sizeToFit changes nothing in size until
// a subclass overrides this.
gfx::Size View::sizeThatFits(gfx::Size) const { return bounds().size; }

void View::sizeToFit() {
    const gfx::Size s = sizeThatFits(bounds().size);
    const gfx::Rect f = frame();
    setFrame(gfx::Rect(f.origin, s));
}

void View::invalidateIntrinsicContentSize() {
    // Only a view placed by constraints, with a superview, depends on its intrinsic size.
    if (!translatesMask_ && superview_) LayoutEngine::setNeedsSolve(*this);
}

void View::setContentHuggingPriority(double priority, LayoutAxis axis) {
    hugging_[int(axis)] = priority;
    invalidateIntrinsicContentSize();
}

void View::setContentCompressionResistancePriority(double priority, LayoutAxis axis) {
    compression_[int(axis)] = priority;
    invalidateIntrinsicContentSize();
}

// Gives how far the view reaches into the screen's unsafe edges. With a top inset of 44, a view
// starting at 20 in the window gets 24 and one starting at 100 gets 0. At the bottom, a window 800
// high with an inset of 34 is safe down to 766, so a view ending at 790 gets 24. Without a window
// the insets are zero.
gfx::EdgeInsets View::safeAreaInsets() const {
    Window* w = window();
    if (!w) return {};
    const gfx::EdgeInsets screen = Screen::main()->safeAreaInsets();
    const gfx::Rect inWindow = convertRect(bounds(), nullptr);
    const gfx::Rect wb = w->bounds();
    return {std::max(0.0, screen.top - inWindow.minY()), std::max(0.0, screen.left - inWindow.minX()),
            std::max(0.0, inWindow.maxY() - (wb.maxY() - screen.bottom)),
            std::max(0.0, inWindow.maxX() - (wb.maxX() - screen.right))};
}

void View::setTranslatesAutoresizingMaskIntoConstraints(bool t) {
    if (t == translatesMask_) return;
    translatesMask_ = t;
    setNeedsLayout();
    // The superview is solved again as well, because the flag decides whether constraints or the
    // autoresizing mask place this view in it.
    if (superview_) LayoutEngine::setNeedsSolve(*superview_);
}

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& c) {
    if (!c || c->holder_ == this) return;
    // A constraint has one holder at a time, so it leaves the old one before it joins this view.
    if (c->holder_) c->holder_->removeConstraint(c);
    constraints_.push_back(c);
    c->attach(this);
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
    for (auto& c : cs) addConstraint(c);
}

void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& c) {
    auto it = std::find(constraints_.begin(), constraints_.end(), c);
    if (it == constraints_.end()) return;
    // The list may own the last reference; this one keeps the constraint alive through detach.
    auto keep = *it;
    constraints_.erase(it);
    keep->detach();
}

void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
    for (auto& c : cs) removeConstraint(c);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& g) {
    if (!g) return;
    if (g->view_ == this) return;
    // A recognizer belongs to one view, and leaving the old one also resets it.
    if (g->view_) g->view_->removeGestureRecognizer(g.get());
    g->view_ = this;
    gestures_.push_back(g);
}

void View::removeGestureRecognizer(const GestureRecognizer* g) {
    auto it = std::find_if(gestures_.begin(), gestures_.end(), [&](auto& x) { return x.get() == g; });
    if (it == gestures_.end()) return;
    auto keep = *it;
    gestures_.erase(it);
    keep->view_ = nullptr;
    keep->reset();
}

View* View::hitTest(gfx::Point p) {
    // A point outside the bounds ends the search here, so subviews that stick out cannot be hit
    // there even if they are drawn. Alpha below 0.01 counts as invisible, while 0.01 itself still
    // takes touches.
    if (isHidden() || !userInteraction_ || alpha() < 0.01 || noInteractionAnimations_ > 0 || !pointInside(p)) return nullptr;
    // Goes from the last subview to the first, so of overlapping views the front one wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* s = it->get();
        const gfx::Point sp = s->convertPointFrom(p, this);
        if (View* hit = s->hitTest(sp)) return hit;
    }
    return this;
}

bool View::pointInside(gfx::Point p) const { return bounds().contains(p); }

std::optional<std::string> View::accessibilityLabel() const {
    // Tests whether a label was set, not whether it has text, so an empty one still hides the
    // default.
    if (accessibilityLabel_) return accessibilityLabel_;
    return defaultAccessibilityLabel();
}

std::optional<std::string> View::accessibilityValue() const {
    if (accessibilityValue_) return accessibilityValue_;
    return defaultAccessibilityValue();
}

// Elements are held weakly and dead ones are skipped, so the result can be shorter than the list
// that was set.
std::vector<std::shared_ptr<View>> View::accessibilityElements() const {
    std::vector<std::shared_ptr<View>> out;
    for (auto& w : accessibilityElements_)
        if (auto v = w.lock()) out.push_back(v);
    return out;
}

void View::setAccessibilityElements(const std::vector<std::shared_ptr<View>>& elements) {
    accessibilityElements_.assign(elements.begin(), elements.end());
    // An empty list drops the custom order.
    hasCustomAccessibilityElements_ = !elements.empty();
}

bool View::accessibilityElementIsFocused() const { return Accessibility::focusedElement().get() == this; }

// The argument has no effect. The result is a plain view at (0, 0) with the picture as its layer
// contents, so the caller has to position it.
std::shared_ptr<View> View::snapshotView(bool) {
    auto image = renderImage();
    auto snapshot = View::make(gfx::Rect(0, 0, bounds().width(), bounds().height()));
    snapshot->layer()->setContents(image);
    return snapshot;
}

gfx::ImagePtr View::renderImage(double scale) {
    if (scale <= 0) scale = Screen::main()->scale();
    const gfx::Rect b = bounds();
    gfx::ImageContext ctx(b.size, false, scale);
    // Moves the bounds' origin to the image's corner: with bounds starting at y 100, what lies at
    // 100 is drawn at 0. The inverse then cancels the layer's own position and transform, so the
    // picture shows the view upright in its own coordinates.
    ctx.translate(-b.x(), -b.y());
    ctx.concat(layer_->transformToSuperlayer().inverted());
    layer_->renderInContext(ctx);
    return ctx.takeImage();
}

}  // namespace ui
