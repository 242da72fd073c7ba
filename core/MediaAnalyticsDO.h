/*
 * Declares the analytics record, whose values are all optional texts.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The values a media element reports to the media-analytics service.
class MediaAnalyticsDO : public OvPropertyMappedObject {
    OV_RECORD(MediaAnalyticsDO, OvPropertyMappedObject)

public:
    std::optional<std::string> show() const;
    std::optional<std::string> title() const;
    std::optional<std::string> category() const;
    // Text like its neighbours, despite naming a quantity; an empty optional means there is no
    // value, which differs from a length of "0".
    std::optional<std::string> contentLength() const;
    std::optional<std::string> cdnName() const;
    std::optional<std::string> device() const;
    std::optional<std::string> playerId() const;
    std::optional<std::string> deliveryType() const;
};

}  // namespace radio
