#include "ui/RowHeights.h"

namespace ui {

void RowHeights::assign(const std::vector<double>& heights) {
    size_ = heights.size();
    leaves_ = 1;
    while (leaves_ < size_) leaves_ *= 2;
    tree_.assign(2 * leaves_, 0.0);
    for (std::size_t i = 0; i < size_; ++i) tree_[leaves_ + i] = heights[i];
    for (std::size_t node = leaves_ - 1; node >= 1; --node) tree_[node] = tree_[2 * node] + tree_[2 * node + 1];
}

void RowHeights::set(std::size_t row, double height) {
    if (row >= size_) return;
    std::size_t node = leaves_ + row;
    tree_[node] = height;
    for (node /= 2; node >= 1; node /= 2) tree_[node] = tree_[2 * node] + tree_[2 * node + 1];
}

// Both walks go down from the root and add the same partial sums in the
// same order, so a row found at a height has the top sumBefore gives it.
double RowHeights::sumBefore(std::size_t row) const {
    if (row >= size_) return total();
    double sum = 0;
    std::size_t node = 1, first = 0, span = leaves_;
    while (node < leaves_) {
        span /= 2;
        if (row < first + span) {
            node = 2 * node;
        } else {
            sum += tree_[2 * node];
            first += span;
            node = 2 * node + 1;
        }
    }
    return sum;
}

std::size_t RowHeights::firstReaching(double height) const {
    if (size_ == 0 || !(total() >= height)) return size_;
    double sum = 0;
    std::size_t node = 1;
    while (node < leaves_) {
        if (sum + tree_[2 * node] >= height) {
            node = 2 * node;
        } else {
            sum += tree_[2 * node];
            node = 2 * node + 1;
        }
    }
    const std::size_t row = node - leaves_;
    return row < size_ ? row : size_;
}

}  // namespace ui
