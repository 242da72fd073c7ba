/*
 * Turns dates, date texts, season names and play positions into the texts that screens show, and
 * compares days. Date texts go through a pair of formatters, one to parse and one to write, kept
 * in one shared set; plain clock texts make their formatter on each call. Day words rest on
 * isDate, which compares starts of days with the current time, so their results change at
 * midnight. Position clocks use integer arithmetic only.
 */
#include "core/YoxDateFormatter.h"

#include "core/OvUtilLib.h"

#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/Shared.h"
#include "base/TextCase.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace radio {

namespace {

base::DateFormatter norwegian(std::string pattern) {
    base::DateFormatter f(std::move(pattern));
    f.setLocaleIdentifier("nb_NO");
    return f;
}

// The formatters that read or write names, made once and kept, one set per
// operation. Held as a shared object so that a test's reset (a new device
// time zone or locale) starts from fresh ones.
struct Formatters {
    base::DateFormatter dayAndDateIn = base::DateFormatter::fixedFormat("dd-MM-yyyy");
    base::DateFormatter dayAndDateOut = norwegian("EEEE dd.MM.yyyy");
    // Norwegian even for reading, because this input starts with a weekday name; the other input
    // patterns hold digits only.
    base::DateFormatter addMonthNameIn = norwegian("EEEE dd-MM-yyyy");
    base::DateFormatter addMonthNameOut = norwegian("EEEE dd MMMM yyyy");
    base::DateFormatter withMonthNameIn = base::DateFormatter::fixedFormat("dd-MM-yyyy");
    base::DateFormatter withMonthNameOut = norwegian("EEEE dd MMMM yyyy");
    base::DateFormatter programIn = base::DateFormatter::fixedFormat("dd.MM.yyyy");
    base::DateFormatter programOut = norwegian("EEEE dd.MM");
    base::DateFormatter programMonthIn = base::DateFormatter::fixedFormat("dd.MM.yyyy");
    base::DateFormatter programMonthOut = norwegian("EEEE dd MMMM");
    base::DateFormatter olderIn = base::DateFormatter::fixedFormat("dd-MM-yyyy");
    base::DateFormatter olderOut = norwegian("EEEE dd.MM.yyyy");
    base::DateFormatter shortOut = norwegian("EEEE dd.MM");
    base::DateFormatter todayIn = base::DateFormatter::fixedFormat("dd.MM.yyyy");
    base::DateFormatter todayPlusTimeIn = base::DateFormatter::fixedFormat("dd.MM.yyyy");
    base::DateFormatter seasonIn = base::DateFormatter::fixedFormat("yyyyMM");
    base::DateFormatter seasonYear = base::DateFormatter::fixedFormat("yyyy");
    base::DateFormatter seasonThisYear = norwegian("MMMM");
    // The doubled quote is a literal apostrophe in a date pattern, giving a form like "mars '24"
    // before capitalising.
    base::DateFormatter seasonOtherYear = norwegian("MMMM ''yy");
};

// Callers fetch the set on each call and do not keep the reference, so a reset of the slot takes
// effect at the next call.
Formatters& formatters() {
    static base::SharedSlot<Formatters> slot;
    return *slot.get();
}

std::string localized(const std::string& key) { return base::Bundle::main()->localizedString(key, ""); }

// Lets dotted dates match the dashed input patterns: "02.12.2026" becomes "02-12-2026".
std::string withDashes(const std::string& text) { return OvUtilLib::replace(text, ".", "-"); }

// Parses with one formatter and writes with the other; a text that does not parse gives no value.
// Capitalising comes last because Norwegian weekday and month names are written in lower case.
std::optional<std::string> reformat(const base::DateFormatter& in, const base::DateFormatter& out,
                                    const std::string& text) {
    auto date = in.dateFromString(text);
    if (!date) return std::nullopt;
    return base::TextCase::capitalized(out.stringFromDate(*date));
}

// Sets no locale of its own, unlike the formatters in the shared set.
std::string clock(const char* pattern, base::Date date) { return base::DateFormatter(pattern).stringFromDate(date); }

// A day word for the programme dates: today's or yesterday's key, else "".
std::string todayOrYesterdayWord(base::Date date) {
    if (YoxDateFormatter::isDate(date, 0)) return localized("dateformatter.todayafterdate");
    if (YoxDateFormatter::isDate(date, -1)) return localized("dateformatter.yesterdayafterdate");
    return "";
}

// The cast to unsigned char matters: the bytes of a letter like "å" may be negative as char, which
// isspace and isdigit must not be given.
std::size_t skipBlanks(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// Whether the text begins with a whole number, as an integer scanner reads it.
bool beginsWithWholeNumber(const std::string& s) {
    std::size_t i = skipBlanks(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // A sign alone is not a number: "-" fails, "-3" passes.
    return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

// Takes no sign, unlike beginsWithWholeNumber: " 202403 x" gives "202403", but "-202403" gives "".
std::string leadingDigits(const std::string& s) {
    std::size_t i = skipBlanks(s), start = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(start, i - start);
}

}  // namespace

// ---- Clock and date texts

std::string YoxDateFormatter::timeStringHHMM(base::Date date) { return clock("HH:mm", date); }

std::string YoxDateFormatter::timeStringDDMMYYYHHMM(base::Date date) { return clock("dd.MM.yyyy HH:mm", date); }

std::string YoxDateFormatter::timeStringDDMMYYYHHMMWithKlokken(base::Date date) {
    // The quoted part is literal text, so its letters are not read as pattern fields.
    return clock("dd.MM.yyyy', klokken 'HH:mm", date);
}

std::string YoxDateFormatter::timeStringDD_MM_YYY(base::Date date) {
    return base::DateFormatter::fixedFormat("dd-MM-yyyy").stringFromDate(date);
}

std::string YoxDateFormatter::timeStringYYYY_MM_DD(base::Date date) {
    return base::DateFormatter::fixedFormat("yyyy-MM-dd").stringFromDate(date);
}

// ---- Texts from date texts

std::optional<std::string> YoxDateFormatter::dayAndDate(const std::string& date) {
    auto& f = formatters();
    return reformat(f.dayAndDateIn, f.dayAndDateOut, withDashes(date));
}

// Accepts what dayAndDate returns: "Onsdag 02.12.2026" becomes "Onsdag 02 Desember 2026".
std::optional<std::string> YoxDateFormatter::addMonthNameToDate(const std::string& dayAndDate) {
    auto& f = formatters();
    return reformat(f.addMonthNameIn, f.addMonthNameOut, withDashes(dayAndDate));
}

std::optional<std::string> YoxDateFormatter::dayAndDateWithMonthName(const std::string& date) {
    auto& f = formatters();
    return reformat(f.withMonthNameIn, f.withMonthNameOut, withDashes(date));
}

std::optional<std::string> YoxDateFormatter::programDayAndDate(const std::optional<std::string>& episodeNumberOrDate) {
    if (!episodeNumberOrDate) return std::nullopt;
    auto& f = formatters();
    // No dash replacement here, since the input pattern itself has dots: "02.12.2026" gives
    // "Onsdag 02.12".
    return reformat(f.programIn, f.programOut, *episodeNumberOrDate);
}

std::optional<std::string> YoxDateFormatter::programDayAndDateWithMonthName(
    const std::optional<std::string>& episodeNumberOrDate) {
    if (!episodeNumberOrDate) return std::nullopt;
    auto& f = formatters();
    return reformat(f.programMonthIn, f.programMonthOut, *episodeNumberOrDate);
}

// ---- Relative day words

std::optional<std::string> YoxDateFormatter::dayOrDateIfOlder(const std::string& date) {
    auto& f = formatters();
    // Parsed as given, without the dash replacement that dayAndDate does.
    auto parsed = f.olderIn.dateFromString(date);
    if (!parsed) return std::nullopt;
    if (isDate(*parsed, 0)) return localized("dateformatter.today");
    if (isDate(*parsed, -1)) return localized("dateformatter.yesterday");
    return base::TextCase::capitalized(f.olderOut.stringFromDate(*parsed));
}

std::string YoxDateFormatter::dayOrDateShortString(base::Date date) {
    if (isDate(date, 0)) return localized("dateformatter.today");
    if (isDate(date, -1)) return localized("dateformatter.yesterday");
    // Tomorrow has a word only here; dayOrDateIfOlder writes it as a date.
    if (isDate(date, 1)) return localized("dateformatter.tomorrow");
    return base::TextCase::capitalized(formatters().shortOut.stringFromDate(date));
}

std::string YoxDateFormatter::todayOrYesterdayString(const std::optional<std::string>& episodeNumberOrDate) {
    if (!episodeNumberOrDate) return "";
    auto parsed = formatters().todayIn.dateFromString(*episodeNumberOrDate);
    // Unparsed text and days other than today and yesterday both give "".
    return parsed ? todayOrYesterdayWord(*parsed) : "";
}

std::string YoxDateFormatter::todayOrYesterdayPlusTimeString(const std::optional<std::string>& episodeNumberOrDate) {
    if (!episodeNumberOrDate) return "";
    auto parsed = formatters().todayPlusTimeIn.dateFromString(*episodeNumberOrDate);
    if (!parsed) return "";
    return todayOrYesterdayWord(*parsed) + " -- " + timeStringHHMM(*parsed);
}

// ---- Season titles

std::optional<std::string> YoxDateFormatter::titleForSeason(const std::optional<std::string>& seasonName,
                                                            std::optional<long long> seasonDisplayType) {
    // A missing type equals neither 1 nor 2, so the name then falls through unchanged.
    if (seasonDisplayType == 1) {
        // A bare number gets the word in front: "3" becomes "Sesong 3", while "Høst" stays as it
        // is. A missing name stays missing.
        if (seasonName && beginsWithWholeNumber(*seasonName)) return "Sesong " + *seasonName;
        return seasonName;
    }
    if (seasonDisplayType == 2) {
        // For this type a missing name gives an empty text, not a missing one.
        if (!seasonName) return "";
        std::string digits = leadingDigits(*seasonName);
        // Year and month need six digits, so "2024" is returned as it came, while "202403" goes on
        // to be parsed.
        if (digits.size() <= 5) return seasonName;
        auto& f = formatters();
        auto month = f.seasonIn.dateFromString(digits);
        if (!month) return "";
        // The year is left out only for the current one: "202403" reads "Mars" during 2024 and
        // "Mars '24" in other years.
        bool thisYear = f.seasonYear.stringFromDate(*month) == f.seasonYear.stringFromDate(base::Date::now());
        return base::TextCase::capitalized((thisYear ? f.seasonThisYear : f.seasonOtherYear).stringFromDate(*month));
    }
    return seasonName;
}

// ---- Day arithmetic

bool YoxDateFormatter::isDateThisYear(base::Date date) {
    // Both years come from the same formatter, so the comparison holds whichever calendar it uses.
    base::DateFormatter year("yyyy");
    return year.stringFromDate(date) == year.stringFromDate(base::Date::now());
}

base::Date YoxDateFormatter::normalizedDateWithDate(base::Date date) {
    return base::Calendar::gregorian().startOfDay(date);
}

bool YoxDateFormatter::isDate(base::Date date, long long withinDays) {
    // Both sides are cut to the start of their day, so 23:59 yesterday counts as -1 even at 00:01
    // today.
    double seconds = normalizedDateWithDate(date).timeIntervalSince(normalizedDateWithDate(base::Date::now()));
    // Rounding absorbs clock changes: a 23-hour day gives 82800 / 86400 = 0.96 and a 25-hour day
    // 1.04, and both become 1. Truncation would turn the short day into 0.
    return std::round(seconds / 86400.0) == static_cast<double>(withinDays);
}

long long YoxDateFormatter::daysBetweenDate(base::Date first, base::Date second) {
    return base::Calendar::current().daysFromDate(first, second);
}

// ---- Play-position clocks

std::string YoxDateFormatter::formatTimeStringFromSeconds(long long seconds) {
    bool negative = seconds < 0;
    // Negating as unsigned avoids overflow for the lowest long long, whose positive value does not
    // fit the signed type.
    unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(seconds)
                                    : static_cast<unsigned long long>(seconds);
    char buf[64];
    // Hours appear from 3600 on: 65 gives " 1:05" and 3725 gives " 1:02:05". The first part is
    // padded with a blank to two places and the sign precedes that blank, so -3725 gives "-
    // 1:02:05".
    if (a < 3600)
        std::snprintf(buf, sizeof buf, "%s%2llu:%02llu", negative ? "-" : "", a / 60, a % 60);
    else
        std::snprintf(buf, sizeof buf, "%s%2llu:%02llu:%02llu", negative ? "-" : "", a / 3600, (a % 3600) / 60, a % 60);
    return buf;
}

std::vector<std::string> YoxDateFormatter::formatTimeStringArrayFromSeconds(long long seconds) {
    bool negative = seconds < 0;
    unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(seconds)
                                    : static_cast<unsigned long long>(seconds);
    std::string sign = negative ? "-" : "";
    // Always three parts, hours first and empty below one hour. The parts are not padded, and the
    // sign goes on the first filled one: 65 gives "", "1", "5" and -65 gives "", "-1", "5".
    if (a < 3600) return {"", sign + std::to_string(a / 60), std::to_string(a % 60)};
    return {sign + std::to_string(a / 3600), std::to_string((a % 3600) / 60), std::to_string(a % 60)};
}

}  // namespace radio
