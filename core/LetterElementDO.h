/*
 * Declares the record for a letter, whose flags are optional: a caller must decide what a missing
 * flag means, since an empty optional is neither true nor false.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// A letter of the A-to-Z index.
class LetterElementDO : public OvPropertyMappedObject {
    OV_RECORD(LetterElementDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<std::string> letterId() const;
    std::optional<std::string> title() const;
    std::optional<bool> availableInDavura() const;
    std::optional<bool> availableInternationally() const;
    std::optional<bool> unavailable() const;
    std::optional<bool> hasOnDemandRightPrograms() const;
};

}  // namespace radio
