#pragma once

#include "base/Date.h"

#include <string>

namespace base {

// Calendar days in a time zone: where a day starts and how many days lie
// between two dates. Days begin at local midnight (or at the first moment
// after it, where a clock change skips midnight).
class Calendar {
public:
    // The device locale's own calendar, in the device's time zone.
    static Calendar current();
    // The Gregorian calendar, in the device's time zone.
    static Calendar gregorian();
    Calendar(std::string calendarIdentifier, std::string localeIdentifier, std::string timeZoneName);

    Date startOfDay(Date date) const;
    // Calendar days from the day of `from` to the day of `to`: 1 from late
    // one evening to just after the next midnight, negative backwards.
    long long daysFromDate(Date from, Date to) const;

    const std::string& timeZoneName() const { return timeZone_; }

private:
    std::string calendar_;
    std::string locale_;
    std::string timeZone_;
};

}  // namespace base
