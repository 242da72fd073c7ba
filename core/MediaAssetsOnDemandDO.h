/*
 * Declares a read-only view of one on-demand part, whose values are looked up in the mapped record
 * at each call.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// One part of a programme's on-demand streams.
class MediaAssetsOnDemandDO : public OvPropertyMappedObject {
    OV_RECORD(MediaAssetsOnDemandDO, OvPropertyMappedObject)

public:
    std::optional<double> part() const;
    std::optional<std::string> urlPattern() const;
    std::optional<std::string> duration() const;
    base::Value bitrates() const;
    // Unlike bitrates, this may hold a value of another kind than an array, so test it before use.
    base::Value webVttSubtitles() const;
    std::optional<std::string> timedTextSubtitlesUrl() const;
    std::optional<std::string> hdsUrl() const;
    std::optional<std::string> hlsUrl() const;
};

}  // namespace radio
