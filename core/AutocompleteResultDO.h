/*
 * Declares the record for one suggestion, mixing typed getters with some that return a generic
 * value for the caller to inspect.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class ResponseHitDO;

// One autocomplete suggestion.
class AutocompleteResultDO : public OvPropertyMappedObject {
    // Also declares recordClass(), which the source file defines.
    OV_RECORD(AutocompleteResultDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<std::string> version() const;
    std::shared_ptr<ResponseHitDO> source() const;
    base::Value highlight() const;
    base::Value fields() const;
    std::optional<double> score() const;
    std::optional<std::string> index() const;
    std::optional<std::string> type() const;
    // Reads a separate property from score(); the two are not interchangeable.
    std::optional<double> underscoreScore() const;
    std::optional<std::string> resultId() const;
    base::Value highlights() const;
    base::Value explanation() const;
    base::Value sort() const;
};

}  // namespace radio
