/*
 * Declares typed read access to the contributor's texts, with no setters of its own; the getters
 * return optionals, so a caller must handle a missing value.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// A person taking part in a programme.
class ContributorDO : public OvPropertyMappedObject {
    OV_RECORD(ContributorDO, OvPropertyMappedObject)

public:
    std::optional<std::string> name() const;
    std::optional<std::string> role() const;
    std::optional<std::string> givenName() const;
    std::optional<std::string> familyName() const;
};

}  // namespace radio
