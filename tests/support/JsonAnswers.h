#pragma once

#include "base/Value.h"

#include <string>

namespace radio::test {

// A JSON answer of the web service kept under tests/core/answers/, parsed
// with shared (mutable) containers as the request road parses answers. A
// missing or unreadable file fails the current test and gives an absent value.
base::Value jsonAnswer(const std::string& name);

}  // namespace radio::test
