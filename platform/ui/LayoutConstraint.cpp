#include "ui/LayoutConstraint.h"

#include "base/SystemConsole.h"
#include "ui/View.h"

#include <algorithm>
#include <cmath>
#include <map>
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
    return LayoutConstraint::make(a.view, a.attribute, r, b ? b->view : nullptr,
                                  b ? b->attribute : LayoutAttribute::NotAnAttribute, m, c);
}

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
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& o, double m, double c) const {
    return anchorConstraint(*this, LayoutRelation::Equal, &o, m, c);
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(View* first, LayoutAttribute a1, LayoutRelation r, View* second,
                                                         LayoutAttribute a2, double m, double c) {
    return std::make_shared<LayoutConstraint>(first, a1, r, second, a2, m, c);
}

LayoutConstraint::LayoutConstraint(View* first, LayoutAttribute a1, LayoutRelation r, View* second, LayoutAttribute a2,
                                   double m, double c)
    : first_(first), firstAttr_(a1), relation_(r), second_(second), secondAttr_(a2), multiplier_(m), constant_(c) {
    if (first) firstAlive_ = first->weak_from_this();
    if (second) secondAlive_ = second->weak_from_this();
}

View* LayoutConstraint::firstItem() const { return first_ && !firstAlive_.expired() ? first_ : nullptr; }
View* LayoutConstraint::secondItem() const { return second_ && !secondAlive_.expired() ? second_ : nullptr; }

LayoutConstraint::~LayoutConstraint() = default;

void LayoutConstraint::setConstant(double c) {
    constant_ = c;
    if (holder_) holder_->setNeedsLayout();
}

void LayoutConstraint::setActive(bool active) {
    if (active == isActive()) return;
    if (!active) {
        if (holder_) holder_->removeConstraint(shared_from_this());
        return;
    }
    View* first = firstItem();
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
    for (auto& c : cs)
        if (c) c->setActive(true);
}

void LayoutConstraint::deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& cs) {
    for (auto& c : cs)
        if (c) c->setActive(false);
}

void LayoutConstraint::attach(View* holder) {
    holder_ = holder;
    for (View* v : {first_, second_})
        if (v && v != holder) v->referencingConstraints_.push_back(this);
    if (first_ && first_ != holder) first_->setTranslatesAutoresizingMaskIntoConstraints(first_->translatesAutoresizingMaskIntoConstraints());
    holder->setNeedsLayout();
}

void LayoutConstraint::detach() {
    for (View* v : {first_, second_}) {
        if (!v) continue;
        auto& refs = v->referencingConstraints_;
        refs.erase(std::remove(refs.begin(), refs.end(), this), refs.end());
    }
    if (holder_) holder_->setNeedsLayout();
    holder_ = nullptr;
}

void LayoutConstraint::forget(View* view) {
    if (first_ == view) first_ = nullptr;
    if (second_ == view) second_ = nullptr;
}

std::string LayoutConstraint::description() const {
    std::ostringstream o;
    auto name = [](const View* v) { return v ? v->className() + "@" + std::to_string(reinterpret_cast<std::uintptr_t>(v) % 100000) : std::string("nil"); };
    o << "<" << name(firstItem()) << "." << toString(firstAttr_)
      << (relation_ == LayoutRelation::Equal ? " == " : relation_ == LayoutRelation::LessThanOrEqual ? " <= " : " >= ");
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

// The solver.

namespace {

struct Axis {
    std::optional<double> min, max, center, size;
    int known() const { return int(bool(min)) + bool(max) + bool(center) + bool(size); }
    // Fills the other values once two are known.
    void derive() {
        if (known() < 2 || known() == 4) return;
        if (min && max) {
            size = *max - *min;
            center = (*min + *max) / 2;
        } else if (min && size) {
            max = *min + *size;
            center = *min + *size / 2;
        } else if (max && size) {
            min = *max - *size;
            center = *max - *size / 2;
        } else if (center && size) {
            min = *center - *size / 2;
            max = *center + *size / 2;
        } else if (min && center) {
            size = 2 * (*center - *min);
            max = *min + *size;
        } else if (max && center) {
            size = 2 * (*max - *center);
            min = *max - *size;
        }
    }
};

struct Item {
    Axis x, y;
    bool fixed = false;
};

Axis& axisOf(Item& item, LayoutAttribute a) {
    switch (a) {
    case LayoutAttribute::Top:
    case LayoutAttribute::Bottom:
    case LayoutAttribute::CenterY:
    case LayoutAttribute::Height: return item.y;
    default: return item.x;
    }
}

std::optional<double>& slotOf(Axis& axis, LayoutAttribute a) {
    switch (a) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading:
    case LayoutAttribute::Top: return axis.min;
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing:
    case LayoutAttribute::Bottom: return axis.max;
    case LayoutAttribute::CenterX:
    case LayoutAttribute::CenterY: return axis.center;
    default: return axis.size;
    }
}

constexpr double kEpsilon = 0.001;

class Solver {
public:
    explicit Solver(View& holder) : holder_(holder) {}

    void run() {
        std::vector<LayoutConstraint*> required, optional;
        for (auto& c : holder_.constraints()) {
            if (!c->firstItem()) continue;
            (c->priority() >= LayoutConstraint::kRequired ? required : optional).push_back(c.get());
        }
        std::stable_sort(optional.begin(), optional.end(),
                         [](auto* a, auto* b) { return a->priority() > b->priority(); });
        std::map<LayoutConstraint*, bool> applied;
        auto propagate = [&](const std::vector<LayoutConstraint*>& set, bool report) {
            bool changed = true;
            while (changed) {
                changed = false;
                for (auto* c : set) {
                    if (c->relation() != LayoutRelation::Equal || applied[c]) continue;
                    const int r = apply(*c, report);
                    if (r != 0) applied[c] = true;
                    if (r == 2) changed = true;
                }
            }
        };
        propagate(required, true);
        applyInequalities(required, true);
        propagate(optional, false);
        applyInequalities(optional, false);
        // Views still free on an axis take their intrinsic size.
        for (auto& [view, item] : items_) {
            if (item.fixed) continue;
            const gfx::Size intrinsic = view->intrinsicContentSize();
            if (!item.x.size && item.x.known() < 2 && intrinsic.width >= 0) {
                item.x.size = intrinsic.width;
                item.x.derive();
            }
            if (!item.y.size && item.y.known() < 2 && intrinsic.height >= 0) {
                item.y.size = intrinsic.height;
                item.y.derive();
            }
        }
        propagate(required, true);
        propagate(optional, false);
        applyInequalities(required, true);
        for (auto* c : required)
            if (c->relation() == LayoutRelation::Equal && !applied[c])
                base::SystemConsole::log("Unable to solve layout constraint (ambiguous or cyclic): " + c->description());
        assign();
    }

private:
    Item& item(View* v) {
        auto it = items_.find(v);
        if (it != items_.end()) return it->second;
        Item& i = items_[v];
        if (v == &holder_) {
            const gfx::Size s = holder_.bounds().size;
            i.x = {0.0, s.width, s.width / 2, s.width};
            i.y = {0.0, s.height, s.height / 2, s.height};
            i.fixed = true;
        } else if (v->translatesAutoresizingMaskIntoConstraints() || !v->isDescendantOf(&holder_)) {
            const gfx::Rect r = rectInHolder(v);
            i.x = {r.minX(), r.maxX(), r.midX(), r.width()};
            i.y = {r.minY(), r.maxY(), r.midY(), r.height()};
            i.fixed = true;
        }
        return i;
    }

    gfx::Rect rectInHolder(View* v) const {
        if (!v->superview()) return v->frame();
        return v->superview()->convertRect(v->frame(), &holder_);
    }

    std::optional<double> value(View* v, LayoutAttribute a) { return slotOf(axisOf(item(v), a), a); }

    // 0: not yet, 1: done (or broken), 2: done and something new is known.
    int apply(LayoutConstraint& c, bool report) {
        const auto a1 = c.firstAttribute(), a2 = c.secondAttribute();
        std::optional<double> rhs;
        if (!c.secondItem())
            rhs = c.constant();
        else if (auto v2 = value(c.secondItem(), a2))
            rhs = c.multiplier() * *v2 + c.constant();
        const auto v1 = value(c.firstItem(), a1);
        if (rhs) {
            if (v1) {
                if (std::fabs(*v1 - *rhs) > kEpsilon && report) conflict(c);
                return 1;
            }
            return set(c.firstItem(), a1, *rhs, c, report) ? 2 : 1;
        }
        if (v1 && c.secondItem() && c.multiplier() != 0)
            return set(c.secondItem(), a2, (*v1 - c.constant()) / c.multiplier(), c, report) ? 2 : 1;
        return 0;
    }

    bool set(View* v, LayoutAttribute a, double value, LayoutConstraint& c, bool report) {
        Item& i = item(v);
        Axis& axis = axisOf(i, a);
        if (i.fixed || axis.known() >= 2) {
            auto& slot = slotOf(axis, a);
            if (!slot || std::fabs(*slot - value) > kEpsilon) {
                if (report) conflict(c);
            }
            return false;
        }
        slotOf(axis, a) = value;
        axis.derive();
        return true;
    }

    void applyInequalities(const std::vector<LayoutConstraint*>& set, bool report) {
        for (auto* c : set) {
            if (c->relation() == LayoutRelation::Equal) continue;
            std::optional<double> rhs;
            if (!c->secondItem())
                rhs = c->constant();
            else if (auto v2 = value(c->secondItem(), c->secondAttribute()))
                rhs = c->multiplier() * *v2 + c->constant();
            if (!rhs) continue;
            Item& i = item(c->firstItem());
            Axis& axis = axisOf(i, c->firstAttribute());
            auto& slot = slotOf(axis, c->firstAttribute());
            const bool less = c->relation() == LayoutRelation::LessThanOrEqual;
            if (slot) {
                const bool ok = less ? *slot <= *rhs + kEpsilon : *slot >= *rhs - kEpsilon;
                if (ok) continue;
                if (i.fixed) {
                    if (report) conflict(*c);
                    continue;
                }
                // Keep the edge the attribute does not name and move this one.
                Axis kept;
                const auto a = c->firstAttribute();
                if (&slot == &axis.min) kept.max = axis.max;
                else if (&slot == &axis.center) kept.size = axis.size;
                else kept.min = axis.min;
                axis = kept;
                slotOf(axis, a) = *rhs;
                axis.derive();
            } else if (!i.fixed && axis.known() < 2) {
                slot = *rhs;
                axis.derive();
            }
        }
    }

    void conflict(LayoutConstraint& c) {
        base::SystemConsole::log("Unable to simultaneously satisfy constraints: " + c.description());
    }

    void assign() {
        std::vector<std::pair<int, View*>> order;
        for (auto& [view, item] : items_) {
            if (item.fixed) continue;
            int depth = 0;
            for (View* v = view; v && v != &holder_; v = v->superview()) ++depth;
            order.push_back({depth, view});
        }
        std::sort(order.begin(), order.end());
        for (auto& [depth, view] : order) {
            Item& i = items_[view];
            const gfx::Rect current = rectInHolder(view);
            if (i.x.known() < 2) {
                if (!i.x.size) i.x.size = current.width();
                if (i.x.known() < 2) i.x.min = current.minX();
                i.x.derive();
            }
            if (i.y.known() < 2) {
                if (!i.y.size) i.y.size = current.height();
                if (i.y.known() < 2) i.y.min = current.minY();
                i.y.derive();
            }
            gfx::Rect r(*i.x.min, *i.y.min, std::max(0.0, *i.x.size), std::max(0.0, *i.y.size));
            if (view->superview() && view->superview() != &holder_) r = view->superview()->convertRectFrom(r, &holder_);
            view->setFrame(r);
        }
    }

    View& holder_;
    std::map<View*, Item> items_;
};

}  // namespace

void LayoutEngine::solve(View& holder) {
    if (holder.constraints().empty()) return;
    Solver(holder).run();
}

}  // namespace ui
