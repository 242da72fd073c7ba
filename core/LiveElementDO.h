#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// What is on air on a channel: a music item or a programme segment.
class LiveElementDO : public OvPropertyMappedObject {
    OV_RECORD(LiveElementDO, OvPropertyMappedObject)

public:
    std::string aliasForProperty(const std::string& name) const override;

    std::optional<std::string> title() const;
    std::optional<std::string> elementDescription() const;
    std::optional<std::string> programId() const;
    std::optional<std::string> channelId() const;
    std::optional<std::string> startTime() const;
    std::optional<std::string> duration() const;
    std::optional<std::string> type() const;
    std::optional<std::string> imageUrl() const;
    std::optional<std::string> programTitle() const;
    std::optional<std::string> relativeTimeType() const;
    std::optional<std::string> category() const;
    std::optional<std::string> contributors() const;
    base::Value creators() const;

    bool isMusic() const;  // type is exactly "Music"

    // Equal when the two source dictionaries write out to the same
    // description text, so key order never matters and a number and a
    // text that print alike compare equal.
    bool isEqualTo(const std::shared_ptr<LiveElementDO>& other) const;
    // The description text of a dictionary as the comparison writes it:
    // keys in ascending order, every value written as text.
    static std::string descriptionOfValue(const base::Value& value);

    // The JSON date texts as dates, read at each call (1970 when absent).
    base::Date startTimeNSDate() const;
};

}  // namespace radio
