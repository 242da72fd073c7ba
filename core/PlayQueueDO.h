#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class LiveElementDO;

// The now-playing row of the live channel that plays.
class PlayQueueDO : public OvPropertyMappedObject {
    OV_RECORD(PlayQueueDO, OvPropertyMappedObject)

public:
    std::optional<std::string> imageUrl() const;
    std::optional<std::string> programTitle() const;
    std::optional<std::string> programDuration() const;
    std::optional<std::string> programActualStart() const;
    std::optional<std::string> durationString() const;
    std::shared_ptr<LiveElementDO> liveElement() const;
    std::optional<double> secondsLeftOfLiveElement() const;

    // Equal when the two source dictionaries hold the same keys and values.
    bool isEqualTo(const std::shared_ptr<PlayQueueDO>& other) const;

    // The JSON date texts as dates, read at each call (1970 when absent).
    base::Date programActualStartNSDate() const;
};

}  // namespace radio
