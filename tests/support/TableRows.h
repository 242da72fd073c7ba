#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <ostream>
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
// a failing ASSERT ends only its own row, so every row reports. (The
// caller's place comes from the compilers' builtins, which both GCC and
// clang have; clang 14's library has no std::source_location.)
template <class Rows, class Check>
void forEachRow(const Rows& rows, Check&& check, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    std::size_t index = 0;
    for (const auto& row : rows) {
        ::testing::ScopedTrace trace(file, line, rowLabel(row, index++));
        check(row);
    }
}

template <class Row, class Check>
void forEachRow(std::initializer_list<Row> rows, Check&& check, const char* file = __builtin_FILE(),
                int line = __builtin_LINE()) {
    forEachRow<std::initializer_list<Row>>(rows, check, file, line);
}

}  // namespace radio::test
