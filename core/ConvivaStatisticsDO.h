/*
 * Declares read access to the reported values, each as an optional, so that a missing value can be
 * told apart from an empty text, false or zero.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The values a media element reports to the streaming-quality service.
class ConvivaStatisticsDO : public OvPropertyMappedObject {
    OV_RECORD(ConvivaStatisticsDO, OvPropertyMappedObject)

public:
    std::optional<std::string> assetName() const;
    std::optional<std::string> cdnName() const;
    std::optional<std::string> deviceType() const;
    std::optional<std::string> playerName() const;
    // Has three states: true, false and no value. Testing the optional itself only tells whether a
    // value is there.
    std::optional<bool> isLive() const;
    std::optional<std::string> playerVersion() const;
    std::optional<std::string> contentType() const;
    std::optional<std::string> contentID() const;
    std::optional<std::string> episodeName() const;
    std::optional<std::string> seriesName() const;
    std::optional<double> contentLength() const;
};

}  // namespace radio
