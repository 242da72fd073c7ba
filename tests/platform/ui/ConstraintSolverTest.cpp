#include "ui/ConstraintSolver.h"

#include <gtest/gtest.h>

#include <vector>

namespace ui {
namespace {

using Expression = ConstraintSolver::Expression;
using Relation = ConstraintSolver::Relation;

TEST(ConstraintSolverTest, RefusedRequiredConstraintsLeaveTheSystemAsItWas) {
    ConstraintSolver s;
    auto x = s.addVariable(), y = s.addVariable();
    EXPECT_TRUE(s.addConstraint(Expression().add(x).plus(-10), Relation::GreaterThanOrEqual));  // x >= 10
    EXPECT_TRUE(s.addConstraint(Expression().add(y).add(x, -1).plus(-5), Relation::Equal));      // y == x + 5
    EXPECT_TRUE(s.addConstraint(Expression().add(x).plus(-20), Relation::Equal, 250));           // x == 20, weakly
    EXPECT_DOUBLE_EQ(s.value(x), 20);
    // Each of these contradicts what is required already.
    EXPECT_FALSE(s.addConstraint(Expression().add(x).plus(-5), Relation::LessThanOrEqual));       // x <= 5
    EXPECT_FALSE(s.addConstraint(Expression().add(y).add(x, -1), Relation::Equal));               // y == x
    EXPECT_FALSE(s.addConstraint(Expression().add(y).plus(-12), Relation::LessThanOrEqual));      // y <= 12
    EXPECT_DOUBLE_EQ(s.value(x), 20);
    EXPECT_DOUBLE_EQ(s.value(y), 25);
    // Redundant ones are taken.
    EXPECT_TRUE(s.addConstraint(Expression().add(y).add(x, -1).plus(-5), Relation::Equal));
    EXPECT_TRUE(s.addConstraint(Expression().add(y).plus(-16), Relation::LessThanOrEqual));      // y <= 16: x falls to 11
    EXPECT_DOUBLE_EQ(s.value(x), 11);
    EXPECT_DOUBLE_EQ(s.value(y), 16);
}

TEST(ConstraintSolverTest, HigherPrioritiesComeWhollyFirst) {
    ConstraintSolver s;
    auto w = s.addVariable();
    // A thousand weak wishes for 0 do not move one strong wish for 100.
    for (int i = 0; i < 1000; ++i) s.addConstraint(Expression().add(w), Relation::Equal, 1);
    s.addConstraint(Expression().add(w).plus(-100), Relation::Equal, 2);
    EXPECT_DOUBLE_EQ(s.value(w), 100);
    // Inequalities at a priority: as near as the required ones allow.
    s.addConstraint(Expression().add(w).plus(-300), Relation::GreaterThanOrEqual, 500);
    s.addConstraint(Expression().add(w).plus(-250), Relation::LessThanOrEqual);
    EXPECT_DOUBLE_EQ(s.value(w), 250);
}

// The same constraints give the same refusals and the same solution whether
// or not the solution is read between them.
TEST(ConstraintSolverTest, ReadingBetweenConstraintsChangesNothing) {
    struct Step {
        Expression e;
        Relation relation;
        double priority;
    };
    const ConstraintSolver::Variable x = 0, y = 1;
    const std::vector<Step> steps = {
        {Expression().add(x).plus(-20), Relation::Equal, 250},              // x == 20, weakly
        {Expression().add(x).plus(-10), Relation::GreaterThanOrEqual, 1000},  // x >= 10
        {Expression().add(y).add(x, -1).plus(-5), Relation::Equal, 1000},     // y == x + 5
        {Expression().add(y).plus(-12), Relation::LessThanOrEqual, 1000},     // y <= 12: refused
        {Expression().add(y).plus(-30), Relation::GreaterThanOrEqual, 500},   // y >= 30, at 500
        {Expression().add(x).plus(-22), Relation::LessThanOrEqual, 1000},     // x <= 22
        {Expression().add(x).plus(-5), Relation::LessThanOrEqual, 1000},      // x <= 5: refused
    };
    for (bool readBetween : {false, true}) {
        ConstraintSolver s;
        s.addVariable();
        s.addVariable();
        std::vector<bool> taken;
        for (const auto& step : steps) {
            taken.push_back(s.addConstraint(step.e, step.relation, step.priority));
            if (readBetween) (void)s.value(x);
        }
        EXPECT_EQ(taken, (std::vector<bool>{true, true, true, false, true, true, false})) << readBetween;
        EXPECT_DOUBLE_EQ(s.value(x), 22) << readBetween;
        EXPECT_DOUBLE_EQ(s.value(y), 27) << readBetween;
    }
}

// What required equalities fix: nothing moves it afterwards, and preferences
// about it alone, left out or put in anywhere, change no other value to the
// last bit (the layout leaves such preferences out).
TEST(ConstraintSolverTest, AValueFixedByRequiredEqualitiesTakesNoPreference) {
    double firstX = 0, firstY = 0;
    for (bool withPreferences : {false, true}) {
        ConstraintSolver s;
        auto a = s.addVariable(), b = s.addVariable(), c = s.addVariable(), x = s.addVariable(), y = s.addVariable();
        auto preferOnFixed = [&] {
            if (!withPreferences) return;
            s.addConstraint(Expression().add(a).plus(-17), Relation::Equal, 500);
            s.addConstraint(Expression().add(b).plus(-100), Relation::GreaterThanOrEqual, 750);
            s.addConstraint(Expression().add(b).plus(-3), Relation::LessThanOrEqual, 0.01);
        };
        EXPECT_FALSE(s.isFixed(a));
        s.addConstraint(Expression().add(a).plus(-15), Relation::Equal);          // a == 15
        s.addConstraint(Expression().add(b).add(a, -1).plus(-10), Relation::Equal);  // b == a + 10
        s.addConstraint(Expression().add(c).plus(-40), Relation::LessThanOrEqual);   // c <= 40
        s.addConstraint(Expression().add(c).plus(-33), Relation::Equal, 250);        // c == 33, weakly
        EXPECT_TRUE(s.isFixed(a));
        EXPECT_TRUE(s.isFixed(b));
        EXPECT_FALSE(s.isFixed(c));  // an inequality and a preference leave it free
        preferOnFixed();
        // x + y == 100 and two wishes that cannot both hold, of one weight:
        // which one gives way depends on the order of the solver's steps.
        s.addConstraint(Expression().add(x).add(y).plus(-100), Relation::Equal);
        s.addConstraint(Expression().add(x).plus(-30.3), Relation::Equal, 250);
        preferOnFixed();
        s.addConstraint(Expression().add(y).plus(-50.7), Relation::Equal, 250);
        EXPECT_FALSE(s.isFixed(x));
        EXPECT_FALSE(s.addConstraint(Expression().add(a).plus(-16), Relation::Equal));  // refused
        EXPECT_TRUE(s.isFixed(a));
        EXPECT_EQ(s.value(a), 15) << withPreferences;
        EXPECT_EQ(s.value(b), 25) << withPreferences;
        EXPECT_EQ(s.value(c), 33) << withPreferences;
        if (!withPreferences) {
            firstX = s.value(x);
            firstY = s.value(y);
        } else {
            EXPECT_EQ(s.value(x), firstX);
            EXPECT_EQ(s.value(y), firstY);
        }
        EXPECT_EQ(s.value(x) + s.value(y), 100);
    }
}

}  // namespace
}  // namespace ui
