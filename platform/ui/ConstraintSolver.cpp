#include "ui/ConstraintSolver.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace ui {

// The tableau: each basic symbol's row gives it as a constant plus a sum of
// parametric (non-basic) symbols, all of which stand at 0. Symbols are the
// caller's variables (unrestricted) and the solver's own restricted ones
// (>= 0): slacks of inequalities, errors of preferred constraints and
// dummies that mark required equalities. The objective is minimised
// lexicographically: one row of error terms per priority, highest first.

namespace {

using Symbol = std::uint32_t;
enum class Kind : std::uint8_t { External, Slack, Error, Dummy };

constexpr double kEpsilon = 1e-8;
bool nearZero(double v) { return std::fabs(v) < kEpsilon; }

struct Row {
    double constant = 0;
    std::map<Symbol, double> cells;

    void insert(Symbol s, double coefficient) {
        auto [it, added] = cells.emplace(s, coefficient);
        if (!added) it->second += coefficient;
        if (nearZero(it->second)) cells.erase(it);
    }
    void insert(const Row& other, double factor) {
        constant += other.constant * factor;
        for (const auto& [s, c] : other.cells) insert(s, c * factor);
    }
    void reverseSign() {
        constant = -constant;
        for (auto& [s, c] : cells) c = -c;
    }
    // a·s + rest = 0 becomes s = -rest / a.
    void solveFor(Symbol s) {
        const double factor = -1.0 / cells.at(s);
        cells.erase(s);
        constant *= factor;
        for (auto& [k, c] : cells) c *= factor;
    }
    // lhs = b·rhs + rest becomes rhs = (lhs - rest) / b.
    void solveFor(Symbol lhs, Symbol rhs) {
        insert(lhs, -1.0);
        solveFor(rhs);
    }
    double coefficientFor(Symbol s) const {
        auto it = cells.find(s);
        return it == cells.end() ? 0 : it->second;
    }
    void substitute(Symbol s, const Row& row) {
        auto it = cells.find(s);
        if (it == cells.end()) return;
        const double c = it->second;
        cells.erase(it);
        insert(row, c);
    }
};

// What marks a constraint's row: its slack or dummy, and its error terms.
struct Tag {
    std::optional<Symbol> marker;
    std::optional<Symbol> other;
};

}  // namespace

struct ConstraintSolver::Impl {
    std::vector<Kind> kinds;                // by symbol
    std::vector<Symbol> variables;          // the caller's variables' symbols
    std::map<Symbol, Row> rows;             // basic symbol -> its row
    std::map<double, Row, std::greater<>> objective;  // by priority, highest first
    std::optional<Row> artificial;

    Symbol make(Kind k) {
        kinds.push_back(k);
        return Symbol(kinds.size() - 1);
    }
    Kind kind(Symbol s) const { return kinds[s]; }
    bool restricted(Symbol s) const { return kind(s) == Kind::Slack || kind(s) == Kind::Error; }

    Row createRow(const Expression& e, Relation relation, double priority, Tag& tag) {
        Row row;
        row.constant = e.constant;
        for (const auto& t : e.terms) {
            if (nearZero(t.coefficient) || t.variable >= variables.size()) continue;
            const Symbol s = variables[t.variable];
            if (auto it = rows.find(s); it != rows.end()) row.insert(it->second, t.coefficient);
            else row.insert(s, t.coefficient);
        }
        const bool required = priority >= kRequired;
        if (relation == Relation::Equal) {
            if (required) {
                const Symbol dummy = make(Kind::Dummy);
                tag.marker = dummy;
                row.insert(dummy, 1.0);
            } else {
                const Symbol plus = make(Kind::Error), minus = make(Kind::Error);
                tag.marker = plus;
                tag.other = minus;
                row.insert(plus, -1.0);
                row.insert(minus, 1.0);
                objective[priority].insert(plus, 1.0);
                objective[priority].insert(minus, 1.0);
            }
        } else {
            // expression + slack == 0 for <=, expression - slack == 0 for >=.
            const double sign = relation == Relation::LessThanOrEqual ? 1.0 : -1.0;
            const Symbol slack = make(Kind::Slack);
            tag.marker = slack;
            row.insert(slack, sign);
            if (!required) {
                const Symbol error = make(Kind::Error);
                tag.other = error;
                row.insert(error, -sign);
                objective[priority].insert(error, 1.0);
            }
        }
        if (row.constant < 0) row.reverseSign();
        return row;
    }

    std::optional<Symbol> chooseSubject(const Row& row, const Tag& tag) const {
        for (const auto& [s, c] : row.cells)
            if (kind(s) == Kind::External) return s;
        for (const auto& m : {tag.marker, tag.other})
            if (m && restricted(*m) && row.coefficientFor(*m) < 0) return m;
        return std::nullopt;
    }

    bool allDummies(const Row& row) const {
        for (const auto& [s, c] : row.cells)
            if (kind(s) != Kind::Dummy) return false;
        return true;
    }

    void substitute(Symbol s, const Row& row) {
        for (auto& [basic, r] : rows) r.substitute(s, row);
        for (auto& [priority, r] : objective) r.substitute(s, row);
        if (artificial) artificial->substitute(s, row);
    }

    // The restricted row that limits the entering symbol first.
    std::map<Symbol, Row>::iterator leavingRow(Symbol entering) {
        double best = std::numeric_limits<double>::max();
        auto found = rows.end();
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            if (kind(it->first) == Kind::External) continue;
            const double c = it->second.coefficientFor(entering);
            if (c >= 0) continue;
            const double ratio = -it->second.constant / c;
            if (ratio < best) {
                best = ratio;
                found = it;
            }
        }
        return found;
    }

    void pivot(Symbol entering) {
        auto it = leavingRow(entering);
        if (it == rows.end()) return;  // unbounded: cannot happen for sums of errors
        const Symbol leaving = it->first;
        Row row = std::move(it->second);
        rows.erase(it);
        row.solveFor(leaving, entering);
        substitute(entering, row);
        rows[entering] = std::move(row);
    }

    // A symbol whose increase lowers the objective: negative at some
    // priority and zero at every priority above it.
    std::optional<Symbol> enteringSymbol() const {
        for (auto level = objective.begin(); level != objective.end(); ++level) {
            for (const auto& [s, c] : level->second.cells) {
                if (kind(s) == Kind::Dummy || c >= -kEpsilon) continue;
                bool free = true;
                for (auto above = objective.begin(); above != level && free; ++above)
                    free = nearZero(above->second.coefficientFor(s));
                if (free) return s;
            }
        }
        return std::nullopt;
    }

    void optimize() {
        // Each pivot lowers the objective or keeps it in a degenerate step;
        // the bound only guards against cycling on rounding noise.
        for (std::size_t step = 0; step < 100000; ++step) {
            auto entering = enteringSymbol();
            if (!entering) return;
            if (leavingRow(*entering) == rows.end()) return;
            pivot(*entering);
        }
    }

    void optimizeArtificial() {
        for (std::size_t step = 0; step < 100000; ++step) {
            std::optional<Symbol> entering;
            for (const auto& [s, c] : artificial->cells)
                if (kind(s) != Kind::Dummy && c < -kEpsilon) {
                    entering = s;
                    break;
                }
            if (!entering || leavingRow(*entering) == rows.end()) return;
            pivot(*entering);
        }
    }

    // For a row with no symbol that can be solved for: a temporary variable
    // that phase one drives to zero; false when it cannot get there.
    bool addWithArtificialVariable(const Row& row) {
        const Symbol art = make(Kind::Slack);
        rows[art] = row;
        artificial = row;
        optimizeArtificial();
        const bool success = nearZero(artificial->constant);
        artificial.reset();
        if (auto it = rows.find(art); it != rows.end()) {
            Row basic = std::move(it->second);
            rows.erase(it);
            if (basic.cells.empty()) return success;
            std::optional<Symbol> entering;
            for (const auto& [s, c] : basic.cells)
                if (restricted(s)) {
                    entering = s;
                    break;
                }
            if (!entering) return false;
            basic.solveFor(art, *entering);
            substitute(*entering, basic);
            rows[*entering] = std::move(basic);
        }
        for (auto& [s, r] : rows) r.cells.erase(art);
        for (auto& [p, r] : objective) r.cells.erase(art);
        return success;
    }
};

ConstraintSolver::ConstraintSolver() : impl_(std::make_unique<Impl>()) {}
ConstraintSolver::~ConstraintSolver() = default;

ConstraintSolver::Variable ConstraintSolver::addVariable() {
    impl_->variables.push_back(impl_->make(Kind::External));
    return impl_->variables.size() - 1;
}

bool ConstraintSolver::addConstraint(const Expression& expression, Relation relation, double priority) {
    Impl& m = *impl_;
    if (!(priority > 0)) return true;
    const bool required = priority >= kRequired;
    if (required) priority = kRequired;
    Tag tag;
    Row row = m.createRow(expression, relation, priority, tag);
    auto subject = m.chooseSubject(row, tag);
    if (!subject && m.allDummies(row)) {
        // Only required equalities' markers: redundant when it already holds.
        return nearZero(row.constant);
    }
    if (!subject) {
        // Phase one may pivot the tableau before it finds the constraint
        // cannot hold; a refused constraint leaves the system untouched.
        const auto savedRows = m.rows;
        const auto savedObjective = m.objective;
        if (!m.addWithArtificialVariable(row)) {
            m.rows = savedRows;
            m.objective = savedObjective;
            return false;
        }
    } else {
        row.solveFor(*subject);
        m.substitute(*subject, row);
        m.rows[*subject] = std::move(row);
    }
    m.optimize();
    return true;
}

double ConstraintSolver::value(Variable v) const {
    if (v >= impl_->variables.size()) return 0;
    auto it = impl_->rows.find(impl_->variables[v]);
    return it == impl_->rows.end() ? 0 : it->second.constant;
}

}  // namespace ui
