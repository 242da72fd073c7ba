/*
 * Declares the channel record. Plain values come back as optionals, the illustrations as a vector
 * and the live assets as a shared pointer.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// Forward declarations suffice for the return types; a caller that reads an illustration or the
// live assets includes their headers itself.
class IllustrationDO;
class MediaAssetsLiveDO;

// A radio channel with its live stream addresses.
class ChannelDO : public OvPropertyMappedObject {
    OV_RECORD(ChannelDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;
    // Gives the element class for illustration and null for other names.
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<bool> isLive() const;
    std::optional<bool> hasEpg() const;
    std::optional<std::string> channelId() const;
    std::vector<std::shared_ptr<IllustrationDO>> illustration() const;
    std::optional<std::string> title() const;
    std::optional<bool> hasDistrictChannels() const;
    std::optional<bool> isDistrictChannel() const;
    std::optional<double> sourceMedium() const;
    std::optional<double> priority() const;
    std::optional<bool> isOndemandChannel() const;
    std::shared_ptr<MediaAssetsLiveDO> mediaAssetsLive() const;
};

}  // namespace radio
