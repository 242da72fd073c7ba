#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// One address of a media element's stream.
class MediaAssetDO : public OvPropertyMappedObject {
    OV_RECORD(MediaAssetDO, OvPropertyMappedObject)

public:
    std::optional<std::string> url() const;
};

}  // namespace radio
