#pragma once

#include "base/Date.h"

#include <memory>
#include <optional>
#include <string>

namespace base {

// Dates to and from texts by Unicode date patterns ("dd.MM.yyyy HH:mm",
// "EEEE dd MMMM"), in a locale, a calendar and a time zone. A new formatter
// has the device's locale (with that locale's calendar) and time zone.
// Reading is strict: the whole text must match the pattern and name a real
// date, otherwise the answer is empty.
class DateFormatter {
public:
    DateFormatter();
    explicit DateFormatter(std::string pattern);
    // For texts machines read and write (request parameters, service
    // dates): the POSIX locale and the Gregorian calendar, in the device's
    // time zone, so the device's region settings never change them.
    static DateFormatter fixedFormat(std::string pattern);

    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    const std::string& dateFormat() const { return pattern_; }
    void setDateFormat(std::string pattern);
    // "nb_NO", "da", "en_US_POSIX". The calendar follows the locale unless
    // one is set.
    const std::string& localeIdentifier() const { return locale_; }
    void setLocaleIdentifier(std::string identifier);
    // "gregorian", "buddhist", ...; empty: the locale's own calendar.
    void setCalendarIdentifier(std::string identifier);
    const std::string& timeZoneName() const { return timeZone_; }
    void setTimeZoneName(std::string name);

    // Has a worker make a formatter for the pattern in the device's locale
    // and zone, so that the first one made like it on another thread finds
    // their data read (the first formatter of a process costs many times
    // what later ones do).
    static void readAhead(std::string pattern);

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(const std::string& text) const;

private:
    struct Engine;
    Engine& engine() const;

    std::string pattern_;
    std::string locale_;
    std::string calendar_;
    std::string timeZone_;
    mutable std::unique_ptr<Engine> engine_;
};

}  // namespace base
