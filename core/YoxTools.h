#pragma once

#include "base/Date.h"

namespace radio {

// Date comparisons and the live-stream clock. The receiver of an instance
// operation comes first.
struct YoxTools {
    // Strictly later than `first` and strictly earlier than `second`.
    static bool isBetweenDate(base::Date date, base::Date first, base::Date second);
    static bool isAfterDate(base::Date date, base::Date other);  // strictly later

    // The reference time of every live position: now minus 60 s.
    static base::Date liveStreamNow();
    // The date minus liveStreamNow, in seconds; negative for a date before it.
    static double liveStreamTimeIntervalSince(base::Date date);
};

}  // namespace radio
