/*
 * Declares a record of play rights: the flags come back as optional bools, the limits as optional
 * texts that the caller must still parse.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// When an item may be played.
class UsageRightsDO : public OvPropertyMappedObject {
    OV_RECORD(UsageRightsDO, OvPropertyMappedObject)

public:
    std::optional<bool> hasRightsNow() const;
    std::optional<bool> isGeoBlocked() const;
    std::optional<std::string> availableFrom() const;
    std::optional<std::string> availableTo() const;
};

}  // namespace radio
