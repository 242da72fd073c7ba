/*
 * Declares a chapter record whose getters only read mapped properties; the start point is handed
 * out as unparsed text.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// A chapter of a media element.
class ShortIndexPointDO : public OvPropertyMappedObject {
    OV_RECORD(ShortIndexPointDO, OvPropertyMappedObject)

public:
    std::optional<std::string> title() const;
    std::optional<std::string> startPoint() const;
    std::optional<double> partId() const;
};

}  // namespace radio
