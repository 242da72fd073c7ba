/*
 * Finds local midnights and counts calendar days with ICU. Each call builds its own ICU calendar
 * from the three stored strings, so calls share no ICU state, and converts between seconds and
 * ICU's milliseconds.
 */
#include "base/Calendar.h"

#include "base/Device.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace base {

namespace {

std::unique_ptr<icu::Calendar> makeCalendar(const std::string& calendar, const std::string& localeId,
                                            const std::string& timeZone) {
    icu::Locale locale(localeId.c_str());
    if (!calendar.empty()) {
        UErrorCode keywordStatus = U_ZERO_ERROR;
        // The keyword overrides the locale's own calendar, which an empty identifier leaves in
        // place.
        locale.setKeywordValue("calendar", calendar.c_str(), keywordStatus);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)), locale,
                                      status));
    if (U_FAILURE(status)) return nullptr;
    return cal;
}

// Local midnight of the day the calendar is set to, in milliseconds.
UDate midnight(icu::Calendar& cal, UDate at) {
    // Besides returning midnight, this leaves the calendar set to it, which daysFromDate relies
    // on.
    UErrorCode status = U_ZERO_ERROR;
    cal.setTime(at, status);
    cal.set(UCAL_HOUR_OF_DAY, 0);
    cal.set(UCAL_MINUTE, 0);
    cal.set(UCAL_SECOND, 0);
    cal.set(UCAL_MILLISECOND, 0);
    UDate out = cal.getTime(status);
    return U_FAILURE(status) ? at : out;
}

}  // namespace

Calendar Calendar::current() { return Calendar("", Device::localeIdentifier(), Device::timeZoneName()); }

Calendar Calendar::gregorian() { return Calendar("gregorian", Device::localeIdentifier(), Device::timeZoneName()); }

Calendar::Calendar(std::string calendarIdentifier, std::string localeIdentifier, std::string timeZoneName)
    : calendar_(std::move(calendarIdentifier)), locale_(std::move(localeIdentifier)),
      timeZone_(std::move(timeZoneName)) {}

Date Calendar::startOfDay(Date date) const {
    auto cal = makeCalendar(calendar_, locale_, timeZone_);
    if (!cal) return date;
    return Date(midnight(*cal, date.timeIntervalSince1970() * 1000.0) / 1000.0);
}

long long Calendar::daysFromDate(Date from, Date to) const {
    auto cal = makeCalendar(calendar_, locale_, timeZone_);
    // Without a calendar, full 24-hour spans are counted, so 23:00 to 01:00 gives 0 rather than 1.
    if (!cal) return static_cast<long long>(std::floor(to.timeIntervalSince(from) / 86400.0));
    UDate end = midnight(*cal, to.timeIntervalSince1970() * 1000.0);
    // Must come second: fieldDifference counts from the time the calendar holds. With both ends at
    // midnight, 23:00 to 00:10 counts as 1, and a 23-hour day still counts whole.
    midnight(*cal, from.timeIntervalSince1970() * 1000.0);
    UErrorCode status = U_ZERO_ERROR;
    int32_t days = cal->fieldDifference(end, UCAL_DATE, status);
    return U_FAILURE(status) ? 0 : days;
}

}  // namespace base
