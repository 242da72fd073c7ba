#include "ui/ConstraintSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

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

struct Cell {
    Symbol symbol;
    double coefficient;
};

// A row's cells in the order of their symbols. A screen's systems are a few
// dozen symbols, and a row holds a handful of them: a flat array, searched
// by halves and merged in one pass, costs far less than a tree of nodes.
struct Row {
    double constant = 0;
    std::vector<Cell> cells;
    // A bit for each symbol that may be in the row (the symbol modulo 64):
    // most rows lack the symbol a substitution or a pivot looks for, and
    // the bit tells so without a search. A cell that goes leaves its bit.
    std::uint64_t mayHold = 0;

    static std::uint64_t bit(Symbol s) { return std::uint64_t(1) << (s & 63); }

    std::vector<Cell>::iterator find(Symbol s) {
        auto it = std::lower_bound(cells.begin(), cells.end(), s, [](const Cell& c, Symbol v) { return c.symbol < v; });
        return it != cells.end() && it->symbol == s ? it : cells.end();
    }
    std::vector<Cell>::const_iterator find(Symbol s) const { return const_cast<Row*>(this)->find(s); }

    // Adds to the symbol's coefficient; a coefficient that comes to nothing
    // goes.
    void insert(Symbol s, double coefficient) {
        auto it = std::lower_bound(cells.begin(), cells.end(), s, [](const Cell& c, Symbol v) { return c.symbol < v; });
        if (it != cells.end() && it->symbol == s) {
            it->coefficient += coefficient;
            if (nearZero(it->coefficient)) cells.erase(it);
        } else if (!nearZero(coefficient)) {
            cells.insert(it, {s, coefficient});
            mayHold |= bit(s);
        }
    }
    // Adds the other row times the factor, cell by cell (the same sums as
    // inserting each of its cells in turn).
    void insert(const Row& other, double factor) {
        constant += other.constant * factor;
        if (other.cells.empty()) return;
        if (other.cells.size() == 1) {
            insert(other.cells.front().symbol, other.cells.front().coefficient * factor);
            return;
        }
        mayHold |= other.mayHold;
        std::vector<Cell>& merged = scratch();
        merged.clear();
        merged.reserve(cells.size() + other.cells.size());
        auto mine = cells.begin();
        for (const Cell& theirs : other.cells) {
            while (mine != cells.end() && mine->symbol < theirs.symbol) merged.push_back(*mine++);
            const double added = theirs.coefficient * factor;
            if (mine != cells.end() && mine->symbol == theirs.symbol) {
                const double sum = mine->coefficient + added;
                if (!nearZero(sum)) merged.push_back({theirs.symbol, sum});
                ++mine;
            } else if (!nearZero(added)) {
                merged.push_back({theirs.symbol, added});
            }
        }
        merged.insert(merged.end(), mine, cells.end());
        cells.swap(merged);
    }
    void clear() {
        constant = 0;
        cells.clear();
        mayHold = 0;
    }
    void erase(Symbol s) {
        if (auto it = find(s); it != cells.end()) cells.erase(it);
    }
    void reverseSign() {
        constant = -constant;
        for (auto& c : cells) c.coefficient = -c.coefficient;
    }
    // a·s + rest = 0 becomes s = -rest / a.
    void solveFor(Symbol s) {
        auto it = find(s);
        const double factor = -1.0 / it->coefficient;
        cells.erase(it);
        constant *= factor;
        for (auto& c : cells) c.coefficient *= factor;
    }
    // lhs = b·rhs + rest becomes rhs = (lhs - rest) / b.
    void solveFor(Symbol lhs, Symbol rhs) {
        insert(lhs, -1.0);
        solveFor(rhs);
    }
    double coefficientFor(Symbol s) const {
        if (!(mayHold & bit(s))) return 0;
        auto it = find(s);
        return it == cells.end() ? 0 : it->coefficient;
    }
    void substitute(Symbol s, const Row& row) {
        // A symbol outside the range of the row's symbols is not in it.
        if (!(mayHold & bit(s)) || cells.empty() || s < cells.front().symbol || s > cells.back().symbol) return;
        auto it = find(s);
        if (it == cells.end()) return;
        const double c = it->coefficient;
        cells.erase(it);
        insert(row, c);
    }

private:
    // Where a merge is written before it takes the row's place; its room is
    // kept from one merge to the next.
    static std::vector<Cell>& scratch() {
        thread_local std::vector<Cell> cells;
        return cells;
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
    // By symbol: the row of a basic symbol, an empty one for a parametric
    // one (basic tells which). Rows are visited in the order of their
    // symbols. The slots past the last symbol stay empty, with their room
    // kept for the next system a recycled solver holds.
    std::vector<Row> rows;
    std::vector<std::uint8_t> basic;
    // By symbol: its row's bits of the symbols it may hold, side by side so
    // that a substitution passes the rows without the symbol in one scan.
    std::vector<std::uint64_t> holds;
    // Where a new constraint's row and a pivot's row are written; their room
    // passes back and forth with the rows' slots.
    Row incoming;
    Row pivoting;
    // By priority, highest first.
    std::vector<std::pair<double, Row>> objective;
    std::optional<Row> artificial;
    bool optimal = true;  // the objective is at its least

    Symbol make(Kind k) {
        const Symbol s = Symbol(kinds.size());
        kinds.push_back(k);
        basic.push_back(0);
        holds.push_back(0);
        if (rows.size() <= s) rows.emplace_back();
        return s;
    }
    std::size_t symbolCount() const { return kinds.size(); }
    // The row becomes the symbol's; the row is left empty.
    void makeBasic(Symbol s, Row& row) {
        rows[s].constant = row.constant;
        rows[s].cells.swap(row.cells);
        rows[s].mayHold = row.mayHold;
        holds[s] = row.mayHold;
        basic[s] = 1;
        row.clear();
    }
    // The symbol's row moves into the given one, and the symbol becomes
    // parametric.
    void takeRow(Symbol s, Row& into) {
        into.constant = rows[s].constant;
        into.cells.swap(rows[s].cells);
        into.mayHold = rows[s].mayHold;
        rows[s].clear();
        basic[s] = 0;
        holds[s] = 0;
    }
    // Empty, as made, keeping the room of its arrays.
    void clear() {
        for (Symbol s = 0; s < symbolCount(); ++s) rows[s].clear();
        kinds.clear();
        basic.clear();
        holds.clear();
        variables.clear();
        objective.clear();
        artificial.reset();
        incoming.clear();
        pivoting.clear();
        optimal = true;
    }
    Kind kind(Symbol s) const { return kinds[s]; }
    bool restricted(Symbol s) const { return kind(s) == Kind::Slack || kind(s) == Kind::Error; }

    Row& objectiveAt(double priority) {
        auto it = std::lower_bound(objective.begin(), objective.end(), priority,
                                   [](const std::pair<double, Row>& level, double p) { return level.first > p; });
        if (it == objective.end() || it->first != priority) it = objective.insert(it, {priority, Row()});
        return it->second;
    }

    void createRow(Row& row, const Expression& e, Relation relation, double priority, Tag& tag) {
        row.clear();
        row.constant = e.constant;
        row.cells.reserve(e.terms.size() + 3);
        for (const auto& t : e.terms) {
            if (nearZero(t.coefficient) || t.variable >= variables.size()) continue;
            const Symbol s = variables[t.variable];
            if (basic[s]) row.insert(rows[s], t.coefficient);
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
                Row& level = objectiveAt(priority);
                level.insert(plus, 1.0);
                level.insert(minus, 1.0);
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
                objectiveAt(priority).insert(error, 1.0);
            }
        }
        if (row.constant < 0) row.reverseSign();
    }

    std::optional<Symbol> chooseSubject(const Row& row, const Tag& tag) const {
        for (const auto& c : row.cells)
            if (kind(c.symbol) == Kind::External) return c.symbol;
        for (const auto& m : {tag.marker, tag.other})
            if (m && restricted(*m) && row.coefficientFor(*m) < 0) return m;
        return std::nullopt;
    }

    bool allDummies(const Row& row) const {
        for (const auto& c : row.cells)
            if (kind(c.symbol) != Kind::Dummy) return false;
        return true;
    }

    // The first symbol from i on whose row may hold the bit, or n; most
    // rows do not, and four of them are passed at a time.
    std::size_t nextHolding(std::size_t i, std::size_t n, std::uint64_t b) const {
        const std::uint64_t* h = holds.data();
        while (i + 4 <= n && !((h[i] | h[i + 1] | h[i + 2] | h[i + 3]) & b)) i += 4;
        while (i < n && !(h[i] & b)) ++i;
        return i;
    }

    void substitute(Symbol s, const Row& row) {
        // A parametric symbol's row is empty, and holds nothing.
        const std::uint64_t b = Row::bit(s);
        const std::size_t n = symbolCount();
        for (std::size_t i = nextHolding(0, n, b); i < n; i = nextHolding(i + 1, n, b)) {
            rows[i].substitute(s, row);
            holds[i] = rows[i].mayHold;
        }
        for (auto& [priority, r] : objective) r.substitute(s, row);
        if (artificial) artificial->substitute(s, row);
    }

    // The restricted row that limits the entering symbol first (its basic
    // symbol), or none.
    std::optional<Symbol> leavingRow(Symbol entering) const {
        double best = std::numeric_limits<double>::max();
        std::optional<Symbol> found;
        const std::uint64_t b = Row::bit(entering);
        const std::size_t n = symbolCount();
        for (std::size_t i = nextHolding(0, n, b); i < n; i = nextHolding(i + 1, n, b)) {
            const Symbol s = Symbol(i);
            if (kind(s) == Kind::External) continue;
            const double c = rows[s].coefficientFor(entering);
            if (c >= 0) continue;
            const double ratio = -rows[s].constant / c;
            if (ratio < best) {
                best = ratio;
                found = s;
            }
        }
        return found;
    }

    void pivot(Symbol entering) {
        const auto leaving = leavingRow(entering);
        if (!leaving) return;  // unbounded: cannot happen for sums of errors
        Row& row = pivoting;
        takeRow(*leaving, row);
        row.solveFor(*leaving, entering);
        substitute(entering, row);
        makeBasic(entering, row);
    }

    // A symbol whose increase lowers the objective: negative at some
    // priority and zero at every priority above it.
    std::optional<Symbol> enteringSymbol() const {
        for (auto level = objective.begin(); level != objective.end(); ++level) {
            for (const auto& c : level->second.cells) {
                if (kind(c.symbol) == Kind::Dummy || c.coefficient >= -kEpsilon) continue;
                bool free = true;
                for (auto above = objective.begin(); above != level && free; ++above)
                    free = nearZero(above->second.coefficientFor(c.symbol));
                if (free) return c.symbol;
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
            if (!leavingRow(*entering)) return;
            pivot(*entering);
        }
    }

    void optimizeArtificial() {
        for (std::size_t step = 0; step < 100000; ++step) {
            std::optional<Symbol> entering;
            for (const auto& c : artificial->cells)
                if (kind(c.symbol) != Kind::Dummy && c.coefficient < -kEpsilon) {
                    entering = c.symbol;
                    break;
                }
            if (!entering || !leavingRow(*entering)) return;
            pivot(*entering);
        }
    }

    // For a row with no symbol that can be solved for: a temporary variable
    // that phase one drives to zero; false when it cannot get there.
    bool addWithArtificialVariable(const Row& row) {
        const Symbol art = make(Kind::Slack);
        rows[art].constant = row.constant;
        rows[art].cells = row.cells;
        rows[art].mayHold = row.mayHold;
        holds[art] = row.mayHold;
        basic[art] = 1;
        artificial = row;
        optimizeArtificial();
        const bool success = nearZero(artificial->constant);
        artificial.reset();
        if (basic[art]) {
            Row& row = pivoting;
            takeRow(art, row);
            if (row.cells.empty()) return success;
            std::optional<Symbol> entering;
            for (const auto& c : row.cells)
                if (restricted(c.symbol)) {
                    entering = c.symbol;
                    break;
                }
            if (!entering) return false;
            row.solveFor(art, *entering);
            substitute(*entering, row);
            makeBasic(*entering, row);
        }
        for (Symbol i = 0; i < symbolCount(); ++i)
            if (basic[i]) rows[i].erase(art);
        for (auto& [p, r] : objective) r.erase(art);
        return success;
    }
};

// A layout makes a solver for each system it solves; a solver let go keeps
// its arrays' room for the next one on the thread, so that a system of the
// same shape is built without allocating again.
std::vector<std::unique_ptr<ConstraintSolver::Impl>>& ConstraintSolver::spares() {
    thread_local std::vector<std::unique_ptr<Impl>> kept;
    return kept;
}

namespace {
// How many solvers a thread keeps, and the most symbols one may have held
// to be kept (a rare large system gives its room back).
constexpr std::size_t kSparesKept = 4;
constexpr std::size_t kSpareSymbols = 1024;
}  // namespace

ConstraintSolver::ConstraintSolver() {
    auto& kept = spares();
    if (!kept.empty()) {
        impl_ = std::move(kept.back());
        kept.pop_back();
        return;
    }
    impl_ = std::make_unique<Impl>();
    // A row cell's system: a few views' variables, and a few symbols for
    // each of their constraints.
    impl_->kinds.reserve(128);
    impl_->basic.reserve(128);
    impl_->holds.reserve(128);
    impl_->rows.reserve(128);
}

ConstraintSolver::~ConstraintSolver() {
    auto& kept = spares();
    if (kept.size() >= kSparesKept || impl_->rows.size() > kSpareSymbols) return;
    impl_->clear();
    kept.push_back(std::move(impl_));
}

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
    Row& row = m.incoming;
    m.createRow(row, expression, relation, priority, tag);
    auto subject = m.chooseSubject(row, tag);
    if (!subject && m.allDummies(row)) {
        // Only required equalities' markers: redundant when it already holds.
        return nearZero(row.constant);
    }
    if (!subject) {
        // Phase one may pivot the tableau before it finds the constraint
        // cannot hold; a refused constraint leaves the system untouched.
        const auto savedRows = m.rows;
        const auto savedBasic = m.basic;
        const auto savedHolds = m.holds;
        const auto savedObjective = m.objective;
        if (!m.addWithArtificialVariable(row)) {
            // The symbols made meanwhile stay parametric.
            m.rows = savedRows;
            m.rows.resize(std::max(m.rows.size(), m.symbolCount()));
            m.basic = savedBasic;
            m.basic.resize(m.symbolCount(), 0);
            m.holds = savedHolds;
            m.holds.resize(m.symbolCount(), 0);
            m.objective = savedObjective;
            return false;
        }
    } else {
        row.solveFor(*subject);
        m.substitute(*subject, row);
        m.makeBasic(*subject, row);
    }
    // The best solution is found once it is asked for: every step keeps the
    // tableau feasible, and what a later constraint may hold does not
    // depend on which of the feasible solutions stands meanwhile.
    m.optimal = false;
    return true;
}

double ConstraintSolver::value(Variable v) const {
    if (!impl_->optimal) {
        impl_->optimize();
        impl_->optimal = true;
    }
    if (v >= impl_->variables.size()) return 0;
    const Symbol s = impl_->variables[v];
    return impl_->basic[s] ? impl_->rows[s].constant : 0;
}

bool ConstraintSolver::isFixed(Variable v) const {
    // Its row holds no symbol that can take a value other than 0: dummies
    // never enter the basis, and its row is never substituted into.
    if (v >= impl_->variables.size()) return false;
    const Symbol s = impl_->variables[v];
    return impl_->basic[s] && impl_->allDummies(impl_->rows[s]);
}

}  // namespace ui
