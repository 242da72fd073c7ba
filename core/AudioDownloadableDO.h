#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class AudioDownloadableAssetDO;

// The audio file of a downloadable.
class AudioDownloadableDO : public OvPropertyMappedObject {
    OV_RECORD(AudioDownloadableDO, OvPropertyMappedObject)

public:
    std::shared_ptr<AudioDownloadableAssetDO> asset() const;
};

}  // namespace radio
