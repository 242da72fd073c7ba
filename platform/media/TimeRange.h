#pragma once

#include "media/Time.h"

namespace media {

// A stretch of a timeline: from start, lasting duration.
struct TimeRange {
    Time start = Time::zero();
    Time duration = Time::zero();

    static TimeRange withSeconds(double start, double duration, std::int32_t timescale);

    Time end() const { return start + duration; }
    // From the start up to, not including, the end.
    bool containsTime(const Time& time) const;
    bool isValid() const { return start.isValid() && duration.isValid() && duration >= Time::zero(); }

    bool operator==(const TimeRange& other) const = default;
};

}  // namespace media
