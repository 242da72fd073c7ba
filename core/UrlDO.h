#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// A promotion link of a plug.
class UrlDO : public OvPropertyMappedObject {
    OV_RECORD(UrlDO, OvPropertyMappedObject)

public:
    std::optional<std::string> url() const;
    std::optional<std::string> title() const;
    std::optional<std::string> type() const;
};

}  // namespace radio
