#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The links of a guide entry.
class LinksDO : public OvPropertyMappedObject {
    OV_RECORD(LinksDO, OvPropertyMappedObject)

public:
    std::optional<std::string> program() const;
};

}  // namespace radio
