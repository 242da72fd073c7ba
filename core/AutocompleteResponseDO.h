/*
 * Declares the record for an autocomplete answer, whose getters return optionals for plain values
 * and shared pointers for nested records.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// Naming these is enough for the return types below; code that looks inside the records needs
// their own headers.
class AutocompleteResultDO;
class ExceptionDO;

// The answer of the search autocomplete.
class AutocompleteResponseDO : public OvPropertyMappedObject {
    OV_RECORD(AutocompleteResponseDO, OvPropertyMappedObject)

public:
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::vector<std::shared_ptr<AutocompleteResultDO>> result() const;
    std::optional<std::string> searchTerm() const;
    std::optional<bool> success() const;
    std::optional<bool> includeHighlights() const;
    std::optional<std::string> errorMessage() const;
    std::shared_ptr<ExceptionDO> exception() const;
};

}  // namespace radio
