#pragma once

#include "core/NSCodingEnabledObject.h"

#include <optional>
#include <string>

namespace radio {

// When a channel was last played; the history store keeps one per channel.
class ChannelPlayDateObject : public NSCodingEnabledObject {
    OV_CODING_CLASS(ChannelPlayDateObject, NSCodingEnabledObject)

public:
    std::optional<std::string> channelId() const;
    void setChannelId(std::string channelId);
    std::optional<base::Date> playDate() const;
    void setPlayDate(base::Date playDate);
};

}  // namespace radio
