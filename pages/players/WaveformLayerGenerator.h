#pragma once

#include "base/Date.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace radio {

class LiveElementDO;
class WaveformPartData;

// Turns a channel's live elements into waveform amplitudes for the live
// bar: one bar per 10 s, music where a music item played and speech
// elsewhere, each run drawn from its own seeded generator. Main thread.
struct WaveformLayerGenerator {
    // Whole tens of seconds (toward zero).
    static std::int64_t numberOfWaveformsForDuration(std::int64_t seconds);
    static std::vector<std::shared_ptr<LiveElementDO>> musicLiveElements(
        const std::vector<std::shared_ptr<LiveElementDO>>& elements);
    // Strictly inside the element's span: its start instant is not.
    static bool liveElementIsPlayingAtTime(const std::shared_ptr<LiveElementDO>& element, base::Date date);
    // The first element in list order that plays at the date, or none.
    static std::shared_ptr<LiveElementDO> currentLiveElementInList(
        const std::vector<std::shared_ptr<LiveElementDO>>& elements, base::Date date);
    // The runs of a live buffer of that many seconds ending at the live
    // stream's now; their lengths add up to its bar count.
    static std::vector<std::shared_ptr<WaveformPartData>> mediaTypeArrayWithDuration(
        std::int64_t seconds, const std::vector<std::shared_ptr<LiveElementDO>>& elements);
    // The amplitudes of the whole live bar (its span is the container's
    // channelBarWidth); none for no elements.
    static std::vector<float> waveFormsForLiveElements(const std::vector<std::shared_ptr<LiveElementDO>>& elements);
};

}  // namespace radio
