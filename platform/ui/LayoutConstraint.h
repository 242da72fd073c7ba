#pragma once

#include "base/Value.h"
#include "ui/LayoutAnchor.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// first.attribute (relation) multiplier x second.attribute + constant, at a
// priority (required, or preferred from 1 to 999). An active constraint is
// held by the nearest common ancestor of its views (a view's own superview
// for a constant size); LayoutEngine solves it with the others of its
// system.
class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    static constexpr double kRequired = 1000;
    static constexpr double kDefaultHigh = 750;
    static constexpr double kDefaultLow = 250;

    static std::shared_ptr<LayoutConstraint> make(View* first, LayoutAttribute firstAttribute, LayoutRelation relation,
                                                  View* second, LayoutAttribute secondAttribute, double multiplier,
                                                  double constant);
    LayoutConstraint(View* first, LayoutAttribute a1, LayoutRelation r, View* second, LayoutAttribute a2, double m, double c);
    ~LayoutConstraint();

    View* firstItem() const;  // none once the view is gone
    LayoutAttribute firstAttribute() const { return firstAttr_; }
    LayoutRelation relation() const { return relation_; }
    View* secondItem() const;
    LayoutAttribute secondAttribute() const { return secondAttr_; }
    double multiplier() const { return multiplier_; }
    double constant() const { return constant_; }
    void setConstant(double c);
    double priority() const { return priority_; }
    void setPriority(double p);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string i) { identifier_ = std::move(i); }

    bool isActive() const { return holder_ != nullptr; }
    // Activating a constraint whose views share no ancestor writes a console
    // line and leaves it inactive.
    void setActive(bool active);
    static void activate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivate(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    View* holder() const { return holder_; }

    std::string description() const;

private:
    friend class View;
    void attach(View* holder);
    void detach();
    void forget(View* view);  // the view is going away

    View* first_;
    std::weak_ptr<base::Object> firstAlive_;
    std::weak_ptr<base::Object> secondAlive_;
    LayoutAttribute firstAttr_;
    LayoutRelation relation_;
    View* second_;
    LayoutAttribute secondAttr_;
    double multiplier_;
    double constant_;
    double priority_ = kRequired;
    std::string identifier_;
    View* holder_ = nullptr;
};

using LayoutConstraintPtr = std::shared_ptr<LayoutConstraint>;

}  // namespace ui
