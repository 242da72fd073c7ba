#include "base/DateFormatter.h"

#include "base/Device.h"
#include "base/WorkQueue.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>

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

namespace {

// A formatter for the pattern, locale, calendar and zone, made afresh.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, const std::string& localeName,
                                                  const std::string& calendar, const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(localeName.c_str());
    if (!calendar.empty()) {
        UErrorCode keywordStatus = U_ZERO_ERROR;
        locale.setKeywordValue("calendar", calendar.c_str(), keywordStatus);
    }
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), locale, status);
    if (U_FAILURE(status)) {
        // A pattern ICU refuses: fall back to a bare pattern so that every
        // answer is still a value (texts empty, nothing parses).
        status = U_ZERO_ERROR;
        format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(), locale, status);
        if (U_FAILURE(status)) return nullptr;
    }
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
    format->setLenient(false);
    return format;
}

// Making a formatter reads its locale's names and its zone's rules, which
// costs many times what copying a made one does, and the screens make one
// for every time they show. So each thread keeps the formatters it made
// (ICU's are not shared between threads): formatting uses the kept one
// itself (it changes nothing in it), and an engine, which reading needs,
// gets a copy. The kept one lasts until the thread's next call here.
const icu::SimpleDateFormat* keptFormat(const std::string& pattern, const std::string& locale,
                                        const std::string& calendar, const std::string& timeZone) {
    static constexpr std::size_t kMostKept = 64;
    thread_local std::map<std::string, std::unique_ptr<icu::SimpleDateFormat>> made;
    std::string key = pattern;
    for (const std::string* part : {&locale, &calendar, &timeZone}) {
        key += '\0';
        key += *part;
    }
    auto it = made.find(key);
    if (it == made.end()) {
        if (made.size() >= kMostKept) made.clear();
        it = made.emplace(std::move(key), makeFormat(pattern, locale, calendar, timeZone)).first;
    }
    return it->second.get();
}

std::unique_ptr<icu::SimpleDateFormat> formatFor(const std::string& pattern, const std::string& locale,
                                                 const std::string& calendar, const std::string& timeZone) {
    const icu::SimpleDateFormat* kept = keptFormat(pattern, locale, calendar, timeZone);
    return kept ? std::unique_ptr<icu::SimpleDateFormat>(kept->clone()) : nullptr;
}

}  // namespace

DateFormatter::Engine& DateFormatter::engine() const {
    if (engine_) return *engine_;
    engine_ = std::make_unique<Engine>();
    auto format = formatFor(pattern_, locale_, calendar_, timeZone_);
    if (!format) return *engine_;
    // Two-digit years are read within the 80 years before and 20 after now,
    // now being the run loop's clock rather than the host's.
    UErrorCode centuryStatus = U_ZERO_ERROR;
    format->set2DigitYearStart((Date::now().timeIntervalSince1970() - 80 * 365.2425 * 86400.0) * 1000.0,
                               centuryStatus);
    engine_->format = std::move(format);
    return *engine_;
}

void DateFormatter::readAhead(std::string pattern) {
    WorkQueue::global(WorkQueue::Priority::High).async(
        [pattern = std::move(pattern)] { (void)DateFormatter(pattern).stringFromDate(Date(0)); });
}

std::string DateFormatter::stringFromDate(Date date) const {
    const icu::SimpleDateFormat* format =
        engine_ ? engine_->format.get() : keptFormat(pattern_, locale_, calendar_, timeZone_);
    if (!format) return {};
    icu::UnicodeString out;
    format->format(date.timeIntervalSince1970() * 1000.0, out);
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
