#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class ChannelDO;
class EpgEntryDO;

// One channel's radio guide for one day.
class EpgDO : public OvPropertyMappedObject {
    OV_RECORD(EpgDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;
    const RecordClass* requiredClassForProperty(const std::string& name) const override;

    std::optional<std::string> itemId() const;
    std::optional<double> sourceMedium() const;
    std::shared_ptr<ChannelDO> channel() const;
    std::optional<std::string> date() const;
    std::optional<std::string> title() const;
    std::optional<std::string> itemDescription() const;
    std::vector<std::shared_ptr<EpgEntryDO>> entries() const;
    std::optional<std::string> maxTransmissionWindow() const;

    // The JSON date texts as dates, read at each call (1970 when absent).
    base::Date nsDate() const;
    base::Date maxTransmissionWindowNSDate() const;
};

}  // namespace radio
