#pragma once

#include <cstddef>
#include <vector>

namespace ui {

// The heights of a table section's rows with their running sums kept in a
// tree of partial sums: a row's top, the row at a height and a change of one
// height each take log(rows) steps, so a screen at the end of a long table
// costs what one at its start does. Heights are not negative.
class RowHeights {
public:
    void assign(const std::vector<double>& heights);
    std::size_t size() const { return size_; }
    double operator[](std::size_t row) const { return tree_[leaves_ + row]; }
    void set(std::size_t row, double height);
    // All rows together.
    double total() const { return size_ ? tree_[1] : 0; }
    // The rows above the row (its top from the first row's).
    double sumBefore(std::size_t row) const;
    // The first row whose bottom reaches the height (sumBefore(row) plus its
    // height at or after it); size() when none does.
    std::size_t firstReaching(double height) const;

private:
    std::size_t size_ = 0;
    std::size_t leaves_ = 1;  // a power of two at least size_
    std::vector<double> tree_ = std::vector<double>(2, 0.0);  // node i sums nodes 2i and 2i+1; leaves from leaves_
};

}  // namespace ui
