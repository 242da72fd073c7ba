#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class TitleTypeDO;

// One of a programme's other titles.
class TitleDO : public OvPropertyMappedObject {
    OV_RECORD(TitleDO, OvPropertyMappedObject)

public:
    std::shared_ptr<TitleTypeDO> type() const;
    std::optional<std::string> value() const;
};

}  // namespace radio
