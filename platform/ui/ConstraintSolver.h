#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace ui {

// A linear constraint solver in the manner of Cassowary (an incremental
// simplex over equalities and inequalities). Each constraint is required
// or preferred at a priority: required ones hold exactly, and one that
// cannot hold with the required ones before it is refused; preferred ones
// hold as nearly as they can, every higher priority wholly before any
// lower one, and within one priority by the least total error.
//
//   ConstraintSolver s;
//   auto x = s.addVariable(), w = s.addVariable();
//   s.addConstraint(ConstraintSolver::Expression().add(x).add(w).plus(-320), Relation::Equal);  // x + w == 320
//   s.addConstraint(ConstraintSolver::Expression().add(w).plus(-100), Relation::GreaterThanOrEqual, 750);
class ConstraintSolver {
public:
    using Variable = std::size_t;
    static constexpr double kRequired = 1000;

    enum class Relation { LessThanOrEqual, Equal, GreaterThanOrEqual };

    // A sum of variables times coefficients, plus a constant.
    struct Expression {
        struct Term {
            Variable variable;
            double coefficient;
        };
        std::vector<Term> terms;
        double constant = 0;

        Expression& add(Variable v, double coefficient = 1) {
            terms.push_back({v, coefficient});
            return *this;
        }
        Expression& add(const Expression& e, double factor = 1) {
            for (const auto& t : e.terms) terms.push_back({t.variable, t.coefficient * factor});
            constant += e.constant * factor;
            return *this;
        }
        Expression& plus(double c) {
            constant += c;
            return *this;
        }
    };

    ConstraintSolver();
    ~ConstraintSolver();
    ConstraintSolver(const ConstraintSolver&) = delete;
    ConstraintSolver& operator=(const ConstraintSolver&) = delete;

    Variable addVariable();
    // expression (relation) 0, at a priority above 0; kRequired or more is
    // required. False when a required constraint cannot hold together with
    // the required constraints added before it; the system is then as it
    // was before the call.
    bool addConstraint(const Expression& expression, Relation relation, double priority = kRequired);
    // The variable's value in the best solution of what was added.
    double value(Variable v) const;
    // Whether the required equalities added so far fix the variable's value
    // on their own. Nothing added later can move it then (a required
    // constraint against it is refused), and a preferred constraint on it
    // alone changes no other value.
    bool isFixed(Variable v) const;

private:
    struct Impl;
    static std::vector<std::unique_ptr<Impl>>& spares();
    std::unique_ptr<Impl> impl_;
};

}  // namespace ui
