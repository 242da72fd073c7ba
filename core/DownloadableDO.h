#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class AudioDownloadableDO;

// A downloadable form of a media element.
class DownloadableDO : public OvPropertyMappedObject {
    OV_RECORD(DownloadableDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::shared_ptr<AudioDownloadableDO> audioDownloadable() const;
};

}  // namespace radio
