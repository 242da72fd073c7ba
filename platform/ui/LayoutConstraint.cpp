/*
 * Turns anchors into constraints and moves each constraint between inactive and active. Activation
 * picks a holder view and hands it a shared pointer; attach then records the holder, which is what
 * isActive reads, and detach clears it. Views are kept as raw pointers paired with weak ones, so a
 * constraint never keeps its views alive. Nothing is solved here: changes to an active constraint
 * only ask LayoutEngine for a later layout of the holder's system.
 */
#include "ui/LayoutConstraint.h"

#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/LayoutEngine.h"
#include "ui/View.h"

#include <algorithm>
#include <sstream>

namespace ui {

std::string toString(LayoutAttribute a) {
    switch (a) {
    case LayoutAttribute::NotAnAttribute: return "notAnAttribute";
    case LayoutAttribute::Left: return "left";
    case LayoutAttribute::Right: return "right";
    case LayoutAttribute::Top: return "top";
    case LayoutAttribute::Bottom: return "bottom";
    case LayoutAttribute::Leading: return "leading";
    case LayoutAttribute::Trailing: return "trailing";
    case LayoutAttribute::Width: return "width";
    case LayoutAttribute::Height: return "height";
    case LayoutAttribute::CenterX: return "centerX";
    case LayoutAttribute::CenterY: return "centerY";
    }
    return "?";
}

namespace {

std::shared_ptr<LayoutConstraint> anchorConstraint(const LayoutAnchor& a, LayoutRelation r, const LayoutAnchor* b,
                                                   double m, double c) {
    // Without a second anchor the multiplier has no effect, as the engine reads it only for a
    // second view with an attribute.
    return LayoutConstraint::make(a.view, a.attribute, r, b ? b->view : nullptr,
                                  b ? b->attribute : LayoutAttribute::NotAnAttribute, m, c);
}

// Climbs from a, so the first hit is the nearest ancestor; views in separate trees give null.
View* commonAncestor(View* a, View* b) {
    for (View* x = a; x; x = x->superview())
        if (b->isDescendantOf(x)) return x;
    return nullptr;
}

}  // namespace

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& o, double c) const {
    return anchorConstraint(*this, LayoutRelation::Equal, &o, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualTo(const LayoutAnchor& o, double c) const {
    return anchorConstraint(*this, LayoutRelation::GreaterThanOrEqual, &o, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualTo(const LayoutAnchor& o, double c) const {
    return anchorConstraint(*this, LayoutRelation::LessThanOrEqual, &o, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToConstant(double c) const {
    return anchorConstraint(*this, LayoutRelation::Equal, nullptr, 0, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualToConstant(double c) const {
    return anchorConstraint(*this, LayoutRelation::GreaterThanOrEqual, nullptr, 0, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualToConstant(double c) const {
    return anchorConstraint(*this, LayoutRelation::LessThanOrEqual, nullptr, 0, c);
}
// Three arguments are needed for a ratio: (o, 0.5, 0) means half of o, while (o, 0.5) picks the
// other overload and means o plus 0.5.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& o, double m, double c) const {
    return anchorConstraint(*this, LayoutRelation::Equal, &o, m, c);
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(View* first, LayoutAttribute a1, LayoutRelation r, View* second,
                                                         LayoutAttribute a2, double m, double c) {
    // Shared ownership is required, because setActive calls shared_from_this.
    return std::make_shared<LayoutConstraint>(first, a1, r, second, a2, m, c);
}

LayoutConstraint::LayoutConstraint(View* first, LayoutAttribute a1, LayoutRelation r, View* second, LayoutAttribute a2,
                                   double m, double c)
    : first_(first), firstAttr_(a1), relation_(r), second_(second), secondAttr_(a2), multiplier_(m), constant_(c) {
    // The view must already be owned by a shared_ptr; otherwise the weak pointer is empty and
    // firstItem reports the view as gone.
    if (first) firstAlive_ = first->weak_from_this();
    if (second) secondAlive_ = second->weak_from_this();
}

View* LayoutConstraint::firstItem() const { return first_ && !firstAlive_.expired() ? first_ : nullptr; }
View* LayoutConstraint::secondItem() const { return second_ && !secondAlive_.expired() ? second_ : nullptr; }

LayoutConstraint::~LayoutConstraint() = default;

void LayoutConstraint::setConstant(double c) {
    // An unchanged value returns early and so costs no layout pass.
    if (c == constant_) return;
    constant_ = c;
    if (holder_) LayoutEngine::setNeedsSolve(*holder_);
}

void LayoutConstraint::setPriority(double p) {
    if (p == priority_) return;
    priority_ = p;
    if (holder_) LayoutEngine::setNeedsSolve(*holder_);
}

void LayoutConstraint::setActive(bool active) {
    BASE_ASSERT_MAIN_THREAD();
    if (active == isActive()) return;
    if (!active) {
        // The temporary shared pointer keeps this object alive through the call, even if the
        // holder had the last reference.
        if (holder_) holder_->removeConstraint(shared_from_this());
        return;
    }
    View* first = firstItem();
    // A destroyed second view reads as null here, so the constraint is then held as if it had one
    // view.
    View* second = secondItem();
    if (!first) return;
    // A constraint on one view alone (a constant size, a ratio of its own
    // sides) is solved with its siblings, by its superview.
    View* holder = second && second != first ? commonAncestor(first, second)
                                             : (first->superview() ? first->superview() : first);
    if (!holder) {
        base::SystemConsole::log("Unable to activate constraint with anchors that have no common ancestor: " + description());
        return;
    }
    holder->addConstraint(shared_from_this());
}

void LayoutConstraint::activate(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
    // Each constraint stands alone: one that finds no common ancestor is logged and the rest are
    // still activated.
    for (auto& c : cs)
        if (c) c->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
    for (auto& c : cs)
        if (c) c->setActive(false);
}

void LayoutConstraint::attach(View* holder) {
    holder_ = holder;
    // The holder is left out of the back references. A view's width tied to its own height is
    // listed twice when its superview holds it; detach erases both entries.
    for (View* v : {first_, second_})
        if (v && v != holder) v->referencingConstraints_.push_back(this);
    LayoutEngine::setNeedsSolve(*holder);
}

void LayoutConstraint::detach() {
    // Uses the raw pointers, so forget must have run for any view whose memory is gone.
    for (View* v : {first_, second_}) {
        if (!v) continue;
        auto& refs = v->referencingConstraints_;
        refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
    }
    // Must come before holder_ is cleared, since the holder leads to the system to solve again.
    if (holder_) LayoutEngine::setNeedsSolve(*holder_);
    holder_ = nullptr;
}

void LayoutConstraint::forget(View* view) {
    // The attributes stay, which lets the engine tell a lost second view from a plain constant and
    // skip the constraint.
    if (first_ == view) first_ = nullptr;
    if (second_ == view) second_ = nullptr;
}

std::string LayoutConstraint::description() const {
    std::ostringstream o;
    auto name = [](const View* v) { return v ? v->className() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(v) % 100000) : std::string("nil"); };
    o << "<" << name(firstItem()) << "." << toString(firstAttr_)
      << (relation_ == LayoutRelation::Equal ? " == " : relation_ == LayoutRelation::LessThanOrEqual ? " <= " : " >= ");
    // Tests the raw pointer, so a view that has expired but is not yet forgotten prints as nil.
    if (second_) {
        o << name(secondItem()) << "." << toString(secondAttr_);
        if (multiplier_ != 1) o << " * " << multiplier_;
        if (constant_ != 0) o << " + " << constant_;
    } else {
        o << constant_;
    }
    if (!identifier_.empty()) o << " '" << identifier_ << "'";
    o << ">";
    return o.str();
}

}  // namespace ui
