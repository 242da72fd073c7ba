#pragma once

#include "base/Value.h"

#include <string>

namespace radio {

// The row of the search screen that closes one hit's group of rows.
class SearchHitFooterObject : public base::Object {
public:
    std::string className() const override { return "SearchHitFooterObject"; }
};

}  // namespace radio
