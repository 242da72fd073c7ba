/*
 * Declares a read-only view of four alternative live addresses, each of which may be missing
 * independently of the others, so callers test the one they want.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The live stream addresses of a channel.
class MediaAssetsLiveDO : public OvPropertyMappedObject {
    OV_RECORD(MediaAssetsLiveDO, OvPropertyMappedObject)

public:
    std::optional<std::string> flashUrl() const;
    std::optional<std::string> hlsUrl() const;
    std::optional<std::string> hlsMobileUrl() const;
    std::optional<std::string> mp3Url() const;
};

}  // namespace radio
