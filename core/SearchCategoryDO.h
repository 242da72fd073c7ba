/*
 * Gives typed read access to a category's text fields, each of which may be absent.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The category of a search hit.
class SearchCategoryDO : public OvPropertyMappedObject {
    OV_RECORD(SearchCategoryDO, OvPropertyMappedObject)

public:
    // Takes a property name and returns the outside name; a name without a special case is
    // returned as it came.
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<std::string> searchCategoryId() const;
    std::optional<std::string> sourceMedium() const;
    std::optional<std::string> categoryId() const;
    std::optional<std::string> title() const;
    std::optional<std::string> url() const;
};

}  // namespace radio
