#include "base/DateFormatter.h"

#include "base/Device.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace base {

struct DateFormatter::Engine {
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::DateFormatter()
    : locale_(Device::localeIdentifier()), timeZone_(Device::timeZoneName()) {}

DateFormatter::DateFormatter(std::string pattern) : DateFormatter() { pattern_ = std::move(pattern); }

DateFormatter DateFormatter::fixedFormat(std::string pattern) {
    DateFormatter f(std::move(pattern));
    f.setLocaleIdentifier("en_US_POSIX");
    f.setCalendarIdentifier("gregorian");
    return f;
}

DateFormatter::DateFormatter(const DateFormatter& other)
    : pattern_(other.pattern_), locale_(other.locale_), calendar_(other.calendar_), timeZone_(other.timeZone_) {}

DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) {
        pattern_ = other.pattern_;
        locale_ = other.locale_;
        calendar_ = other.calendar_;
        timeZone_ = other.timeZone_;
        engine_.reset();
    }
    return *this;
}

DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

void DateFormatter::setDateFormat(std::string pattern) {
    pattern_ = std::move(pattern);
    engine_.reset();
}

void DateFormatter::setLocaleIdentifier(std::string identifier) {
    locale_ = std::move(identifier);
    engine_.reset();
}

void DateFormatter::setCalendarIdentifier(std::string identifier) {
    calendar_ = std::move(identifier);
    engine_.reset();
}

void DateFormatter::setTimeZoneName(std::string name) {
    timeZone_ = std::move(name);
    engine_.reset();
}

DateFormatter::Engine& DateFormatter::engine() const {
    if (engine_) return *engine_;
    engine_ = std::make_unique<Engine>();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(locale_.c_str());
    if (!calendar_.empty()) {
        UErrorCode keywordStatus = U_ZERO_ERROR;
        locale.setKeywordValue("calendar", calendar_.c_str(), keywordStatus);
    }
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_), locale, status);
    if (U_FAILURE(status)) {
        // A pattern ICU refuses: fall back to a bare pattern so that every
        // answer is still a value (texts empty, nothing parses).
        status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), locale, status);
        if (U_FAILURE(status)) return *engine_;
    }
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_)));
    format->setLenient(false);
    // Two-digit years are read within the 80 years before and 20 after now,
    // now being the run loop's clock rather than the host's.
    UErrorCode centuryStatus = U_ZERO_ERROR;
    format->set2DigitYearStart((Date::now().timeIntervalSince1970() - 80 * 365.2425 * 86400.0) * 1000.0,
                               centuryStatus);
    engine_->format = std::move(format);
    return *engine_;
}

std::string DateFormatter::stringFromDate(Date date) const {
    auto& e = engine();
    if (!e.format) return {};
    icu::UnicodeString out;
    e.format->format(date.timeIntervalSince1970() * 1000.0, out);
    std::string text;
    out.toUTF8String(text);
    return text;
}

std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
    auto& e = engine();
    if (!e.format || text.empty()) return std::nullopt;
    icu::UnicodeString in = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    UDate parsed = e.format->parse(in, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != in.length()) return std::nullopt;
    return Date(parsed / 1000.0);
}

}  // namespace base
