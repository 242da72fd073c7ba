#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <source_location>
#include <string>

namespace radio::test {

// The label of a row in failure messages: "row <n>", then its name when it
// has one (a member "name"), else the row itself when it can be printed.
template <class Row>
std::string rowLabel(const Row& row, std::size_t index) {
    ::testing::Message label;
    label << "row " << index;
    if constexpr (requires { row.name; })
        label << ": " << row.name;
    else if constexpr (requires(std::ostream& out) { out << row; })
        label << ": " << row;
    return label.GetString();
}

// Runs the check on every row of a table of cases, each under a trace that
// names the row at the caller's line: a failure says which row it was, and
// a failing ASSERT ends only its own row, so every row reports.
template <class Rows, class Check>
void forEachRow(const Rows& rows, Check&& check, std::source_location where = std::source_location::current()) {
    std::size_t index = 0;
    for (const auto& row : rows) {
        ::testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()), rowLabel(row, index++));
        check(row);
    }
}

template <class Row, class Check>
void forEachRow(std::initializer_list<Row> rows, Check&& check,
                std::source_location where = std::source_location::current()) {
    forEachRow<std::initializer_list<Row>>(rows, check, where);
}

}  // namespace radio::test
