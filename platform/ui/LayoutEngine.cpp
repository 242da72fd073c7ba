#include "ui/LayoutEngine.h"

#include "base/RunLoop.h"
#include "base/SystemConsole.h"
#include "ui/ConstraintSolver.h"
#include "ui/LayoutConstraint.h"
#include "ui/View.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace ui {

namespace {

// Where constraints place a view: its frame as it would be without its
// transform (its centre and bounds), so that a scaled or turned view keeps
// the size its constraints give it and the transform applies on top.
gfx::Rect placedFrame(const View& v) {
    if (v.transform().isIdentity()) return v.frame();
    const gfx::Size s = v.bounds().size;
    const gfx::Point c = v.center();
    return gfx::Rect(c.x - s.width / 2, c.y - s.height / 2, s.width, s.height);
}

void place(View& v, const gfx::Rect& r) {
    if (v.transform().isIdentity()) {
        v.setFrame(r);
        return;
    }
    v.setBounds(gfx::Rect(v.bounds().origin, r.size));
    v.setCenter({r.midX(), r.midY()});
}

using Expression = ConstraintSolver::Expression;
using Relation = ConstraintSolver::Relation;

// What keeps undecided values where they were: below every priority a
// caller can give.
constexpr double kStayPriority = 0.01;
// Rounds of measuring wrapping views again at their solved widths.
constexpr int kMeasureRounds = 4;

bool placedByConstraints(const View& v) { return !v.translatesAutoresizingMaskIntoConstraints(); }

bool horizontal(LayoutAttribute a) {
    switch (a) {
    case LayoutAttribute::Top:
    case LayoutAttribute::Bottom:
    case LayoutAttribute::CenterY:
    case LayoutAttribute::Height: return false;
    default: return true;
    }
}

// Rounding noise of the solver off the frames, so that 16 stays 16.
double snapped(double v) {
    const double r = std::round(v * 1e6) / 1e6;
    return r == 0 ? 0 : r;
}

// One system: the root's coordinates are its bounds space, with the content
// origin at 0 for a scroll view; a view placed by constraints inside a
// scroll view of the system is placed in the scroll view's content space.
class System {
public:
    explicit System(View& root) : root_(root) {}

    void run() {
        gather(root_);
        if (constraints_.empty()) return;
        for (auto* c : constraints_) {
            note(c->firstItem());
            note(c->secondItem());
        }
        if (free_.empty()) return;
        std::map<View*, double> measuredAt;
        for (auto& f : free_) measuredAt[f.view] = f.view->bounds().width();
        std::vector<LayoutConstraint*> refused;
        for (int round = 0; round < kMeasureRounds; ++round) {
            solver_ = std::make_unique<ConstraintSolver>();
            refused = build(measuredAt);
            bool remeasure = false;
            for (auto& f : free_) {
                if (!f.view->intrinsicHeightFollowsWidth()) continue;
                const double width = std::max(0.0, solver_->value(f.w));
                if (std::fabs(width - measuredAt[f.view]) < 0.5) continue;
                const double before = intrinsicAt(f.view, measuredAt[f.view]).height;
                measuredAt[f.view] = width;
                if (std::fabs(intrinsicAt(f.view, width).height - before) >= 0.5) remeasure = true;
            }
            if (!remeasure) break;
        }
        for (auto* c : refused) base::SystemConsole::log("Unable to simultaneously satisfy constraints: " + c->description());
        assign();
    }

private:
    struct Free {
        View* view;
        ConstraintSolver::Variable x, y, w, h;
        gfx::Point origin;  // where it stands now, in the root's coordinates
    };

    // The constraints of the system: the root's and those of the views
    // under it placed by constraints, through such views only.
    void gather(View& v) {
        for (auto& c : v.constraints())
            if (c->firstItem()) constraints_.push_back(c.get());
        for (auto& s : v.subviews())
            if (placedByConstraints(*s)) gather(*s);
    }

    bool isFree(const View* v) const {
        return v && v != &root_ && placedByConstraints(*v) && v->isDescendantOf(&root_);
    }

    void note(View* v) {
        if (!isFree(v) || index_.count(v)) return;
        // Superviews first, so that their current place is known.
        if (isFree(v->superview())) note(v->superview());
        index_[v] = free_.size();
        free_.push_back({v, 0, 0, 0, 0, currentOrigin(v)});
    }

    // Where a view's subviews' origins are measured from, now.
    gfx::Point currentChildOrigin(const View* v) const {
        if (!v || v == &root_) return {0, 0};
        const gfx::Point o = currentOrigin(v);
        if (isFree(v)) return o;
        const gfx::Point b = v->bounds().origin;
        return {o.x - b.x, o.y - b.y};
    }

    gfx::Point currentOrigin(const View* v) const {
        if (v == &root_) return {0, 0};
        if (!v->isDescendantOf(&root_)) {
            const gfx::Rect r = v->superview() ? v->superview()->convertRect(placedFrame(*v), &root_) : placedFrame(*v);
            return r.origin;
        }
        const gfx::Point parent = currentChildOrigin(v->superview());
        const gfx::Rect f = placedFrame(*v);
        return {parent.x + f.x(), parent.y + f.y()};
    }

    // A view's origin and size along one axis, added to an expression (in
    // the order the sums were always made in, so that the same values
    // come out to the last bit). A layout builds many such expressions;
    // writing them into the same few keeps it from allocating for each.
    void addOrigin(Expression& e, const View* v, bool x) const {
        if (auto it = index_.find(v); it != index_.end()) {
            e.add(x ? free_[it->second].x : free_[it->second].y);
            return;
        }
        if (v == &root_) return;
        if (!v->isDescendantOf(&root_)) {
            const gfx::Point p = currentOrigin(v);
            e.plus(x ? p.x : p.y);
            return;
        }
        const gfx::Rect f = placedFrame(*v);
        addChildOrigin(e, v->superview(), x);
        e.plus(x ? f.x() : f.y());
    }

    void addChildOrigin(Expression& e, const View* v, bool x) const {
        if (!v || v == &root_) return;
        addOrigin(e, v, x);
        if (!index_.count(v)) e.plus(x ? -v->bounds().x() : -v->bounds().y());
    }

    Expression childOrigin(const View* v, bool x) const {
        Expression e;
        addChildOrigin(e, v, x);
        return e;
    }

    void addSize(Expression& e, const View* v, bool x, double factor) const {
        if (auto it = index_.find(v); it != index_.end()) {
            e.add(x ? free_[it->second].w : free_[it->second].h, factor);
            return;
        }
        const gfx::Size s = v == &root_ ? v->bounds().size : placedFrame(*v).size;
        e.plus((x ? s.width : s.height) * factor);
    }

    // The attribute's expression, written over e.
    void attribute(Expression& e, const View* v, LayoutAttribute a) const {
        e.terms.clear();
        e.constant = 0;
        const bool x = horizontal(a);
        switch (a) {
        case LayoutAttribute::Left:
        case LayoutAttribute::Leading:
        case LayoutAttribute::Top: addOrigin(e, v, x); break;
        case LayoutAttribute::Right:
        case LayoutAttribute::Trailing:
        case LayoutAttribute::Bottom:
            addOrigin(e, v, x);
            addSize(e, v, x, 1);
            break;
        case LayoutAttribute::CenterX:
        case LayoutAttribute::CenterY:
            addOrigin(e, v, x);
            addSize(e, v, x, 0.5);
            break;
        case LayoutAttribute::Width:
        case LayoutAttribute::Height: addSize(e, v, x, 1); break;
        case LayoutAttribute::NotAnAttribute: break;
        }
    }

    // A variable minus a value, written over e.
    static const Expression& offset(Expression& e, ConstraintSolver::Variable v, double value) {
        e.terms.clear();
        e.constant = 0;
        e.add(v).plus(-value);
        return e;
    }

    static Relation relationOf(LayoutRelation r) {
        switch (r) {
        case LayoutRelation::LessThanOrEqual: return Relation::LessThanOrEqual;
        case LayoutRelation::GreaterThanOrEqual: return Relation::GreaterThanOrEqual;
        case LayoutRelation::Equal: break;
        }
        return Relation::Equal;
    }

    // Everything into a new solver; the required constraints it refused.
    std::vector<LayoutConstraint*> build(const std::map<View*, double>& measuredAt) {
        ConstraintSolver& s = *solver_;
        for (auto& f : free_) {
            f.x = s.addVariable();
            f.y = s.addVariable();
            f.w = s.addVariable();
            f.h = s.addVariable();
        }
        std::vector<LayoutConstraint*> refused;
        for (auto* c : constraints_) {
            if (c->firstAttribute() == LayoutAttribute::NotAnAttribute) continue;
            Expression& e = first_;
            View* second = c->secondItem();
            if (!second && c->secondAttribute() != LayoutAttribute::NotAnAttribute) continue;  // its second view is gone
            attribute(e, c->firstItem(), c->firstAttribute());
            if (second && c->secondAttribute() != LayoutAttribute::NotAnAttribute) {
                attribute(second_, second, c->secondAttribute());
                e.add(second_, -c->multiplier());
            }
            e.plus(-c->constant());
            const double priority = std::clamp(c->priority(), 1.0, LayoutConstraint::kRequired);
            if (!s.addConstraint(e, relationOf(c->relation()), priority)) refused.push_back(c);
        }
        for (auto& f : free_) {
            const gfx::Size intrinsic = f.view->intrinsicHeightFollowsWidth() ? intrinsicAt(f.view, measuredAt.at(f.view))
                                                                               : f.view->intrinsicContentSize();
            auto keepNear = [&](ConstraintSolver::Variable v, double value, LayoutAxis axis) {
                if (value < 0 || s.isFixed(v)) return;
                const Expression& e = offset(first_, v, value);
                s.addConstraint(e, Relation::GreaterThanOrEqual, f.view->contentCompressionResistancePriority(axis));
                s.addConstraint(e, Relation::LessThanOrEqual, f.view->contentHuggingPriority(axis));
            };
            keepNear(f.w, intrinsic.width, LayoutAxis::Horizontal);
            keepNear(f.h, intrinsic.height, LayoutAxis::Vertical);
        }
        // A value the required constraints fix needs no preference: leaving
        // it out of the system gives every value to the last bit as with it.
        auto stay = [&](ConstraintSolver::Variable v, double value) {
            if (!s.isFixed(v)) s.addConstraint(offset(first_, v, value), Relation::Equal, kStayPriority);
        };
        for (auto& f : free_) {
            const gfx::Size now = placedFrame(*f.view).size;
            stay(f.x, f.origin.x);
            stay(f.y, f.origin.y);
            stay(f.w, now.width);
            stay(f.h, now.height);
        }
        return refused;
    }

    // A wrapping view's intrinsic size at a width, measured once per solve
    // (the rounds ask for the same widths again).
    gfx::Size intrinsicAt(View* v, double width) {
        auto [it, added] = measured_.try_emplace({v, width});
        if (added) it->second = v->intrinsicContentSizeForWidth(width);
        return it->second;
    }

    double evaluate(const Expression& e) const {
        double v = e.constant;
        for (const auto& t : e.terms) v += t.coefficient * solver_->value(t.variable);
        return v;
    }

    void assign() {
        // Superviews were noted before their subviews, so their frames are
        // set first; positions are taken from the solution, not from frames.
        for (auto& f : free_) {
            const double px = evaluate(childOrigin(f.view->superview(), true));
            const double py = evaluate(childOrigin(f.view->superview(), false));
            const gfx::Rect r(snapped(solver_->value(f.x) - px), snapped(solver_->value(f.y) - py),
                              std::max(0.0, snapped(solver_->value(f.w))), std::max(0.0, snapped(solver_->value(f.h))));
            if (!(placedFrame(*f.view) == r)) place(*f.view, r);
        }
    }

    View& root_;
    std::vector<LayoutConstraint*> constraints_;
    std::map<const View*, std::size_t> index_;
    std::vector<Free> free_;
    std::unique_ptr<ConstraintSolver> solver_;
    // Where the constraints' expressions are written as the solver is
    // given them.
    Expression first_, second_;
    std::map<std::pair<const View*, double>, gfx::Size> measured_;
};

}  // namespace

View& LayoutEngine::systemRoot(View& view) {
    View* v = &view;
    while (placedByConstraints(*v) && v->superview()) v = v->superview();
    return *v;
}

void LayoutEngine::setNeedsSolve(View& view) { systemRoot(view).setNeedsLayout(); }

void LayoutEngine::solve(View& root) {
    BASE_ASSERT_MAIN_THREAD();
    // A view placed by constraints is solved with the system above it.
    if (&systemRoot(root) != &root) return;
    System(root).run();
}

}  // namespace ui
