#pragma once

#include "core/NSCodingEnabledObject.h"

#include <optional>
#include <string>

namespace radio {

// How far a programme was heard; the history store keeps one per programme.
class ProgramPlayDurationObject : public NSCodingEnabledObject {
    OV_CODING_CLASS(ProgramPlayDurationObject, NSCodingEnabledObject)

public:
    std::optional<std::string> programId() const;
    void setProgramId(std::string programId);
    // Seconds played.
    std::optional<float> playedDuration() const;
    void setPlayedDuration(float seconds);
    // The share played, in percent.
    std::optional<float> percentPlayed() const;
    void setPercentPlayed(float percent);
};

}  // namespace radio
