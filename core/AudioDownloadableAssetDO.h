#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The address and format of a downloadable audio file.
class AudioDownloadableAssetDO : public OvPropertyMappedObject {
    OV_RECORD(AudioDownloadableAssetDO, OvPropertyMappedObject)

public:
    std::optional<std::string> url() const;
    std::optional<std::string> format() const;
    std::optional<std::string> mimeType() const;
    std::optional<double> bitrate() const;
};

}  // namespace radio
