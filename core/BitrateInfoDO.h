#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The bit-rate steps of a stream.
class BitrateInfoDO : public OvPropertyMappedObject {
    OV_RECORD(BitrateInfoDO, OvPropertyMappedObject)

public:
    std::optional<double> startIndex() const;
    std::optional<double> maxIndex() const;
};

}  // namespace radio
