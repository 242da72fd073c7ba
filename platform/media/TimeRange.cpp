/*
 * Builds ranges from seconds and tests membership; an invalid range, or one of negative duration,
 * contains no time.
 */
#include "media/TimeRange.h"

namespace media {

TimeRange TimeRange::withSeconds(double start, double duration, std::int32_t timescale) {
    return TimeRange{Time::withSeconds(start, timescale), Time::withSeconds(duration, timescale)};
}

bool TimeRange::containsTime(const Time& time) const {
    return isValid() && time.isNumeric() && time >= start && time < end();
}

}  // namespace media
