#pragma once

#include "base/Date.h"

#include <cstdint>

namespace radio {

// What the date pickers tell about the day the listener chose. Both answers
// are optional: a delegate says which it takes.
class DatePickerViewControllerDelegate {
public:
    virtual ~DatePickerViewControllerDelegate() = default;

    // The chosen day as numbers: day of the month 1-31, month 1-12, year.
    virtual bool respondsToUserSelectedDayMonthYear() const { return false; }
    virtual void userSelectedDay(std::int32_t day, std::int32_t month, std::int32_t year) {}
    // The chosen day as a point in time.
    virtual bool respondsToUserSelectedDate() const { return false; }
    virtual void userSelectedDate(base::Date date) {}
};

}  // namespace radio
