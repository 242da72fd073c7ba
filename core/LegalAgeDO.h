/*
 * Declares the age rating record, with optional texts so that a missing value can be told from an
 * empty one; no number is parsed from the age.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The age rating of a programme.
class LegalAgeDO : public OvPropertyMappedObject {
    OV_RECORD(LegalAgeDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<std::string> legalAgeId() const;
    std::optional<std::string> displayValue() const;
    std::optional<std::string> displayValueSuper() const;
    std::optional<std::string> displayAge() const;
};

}  // namespace radio
