/*
 * Compares dates strictly, so equal instants fail each test, and measures live positions on a
 * delayed clock.
 */
#include "core/YoxTools.h"

namespace radio {

bool YoxTools::isBetweenDate(base::Date date, base::Date first, base::Date second) {
    return date > first && date < second;
}

bool YoxTools::isAfterDate(base::Date date, base::Date other) { return date > other; }

base::Date YoxTools::liveStreamNow() { return base::Date::now().addingTimeInterval(-60.0); }

// A date 90 s ago gives about -30.
double YoxTools::liveStreamTimeIntervalSince(base::Date date) { return date.timeIntervalSince(liveStreamNow()); }

}  // namespace radio
