#pragma once

#include <compare>
#include <string>

namespace ui {

// A row (or item) in a section of a table or collection.
struct IndexPath {
    long section = 0;
    long row = 0;

    static IndexPath forRow(long row, long section) { return {section, row}; }
    static IndexPath forItem(long item, long section) { return {section, item}; }
    long item() const { return row; }
    std::string toString() const { return "[" + std::to_string(section) + ", " + std::to_string(row) + "]"; }
    auto operator<=>(const IndexPath&) const = default;
};

}  // namespace ui
