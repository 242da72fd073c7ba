#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The kind of an other title.
class TitleTypeDO : public OvPropertyMappedObject {
    OV_RECORD(TitleTypeDO, OvPropertyMappedObject)

public:
    std::optional<std::string> reference() const;
    std::optional<std::string> type() const;
};

}  // namespace radio
