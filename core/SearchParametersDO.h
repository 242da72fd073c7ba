/*
 * Gives read access to the search parameters as optional text, which lets a caller tell an absent
 * parameter from an empty one.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The parameters of a search request.
class SearchParametersDO : public OvPropertyMappedObject {
    OV_RECORD(SearchParametersDO, OvPropertyMappedObject)

public:
    std::optional<std::string> q() const;
    std::optional<std::string> page() const;
    // Text and not a number: "20" has to be converted before any arithmetic.
    std::optional<std::string> maxResultsPerPage() const;
    std::optional<std::string> includeHighlights() const;
    std::optional<std::string> medium() const;
    std::optional<std::string> superFilter() const;
    std::optional<std::string> categories() const;
};

}  // namespace radio
