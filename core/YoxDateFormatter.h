#pragma once

#include "base/Date.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The date and time texts of the screens. Weekday and month names are
// Norwegian ("nb_NO") in both editions; clock texts follow the device's
// locale; the texts machines read and write ("yyyy-MM-dd", "dd-MM-yyyy",
// "yyyyMM") are Gregorian whatever the device's calendar. Every formatter
// works in the device's time zone.
struct YoxDateFormatter {
    // ---- Clock and date texts of a date.
    static std::string timeStringHHMM(base::Date date);                    // "HH:mm"
    static std::string timeStringDDMMYYYHHMM(base::Date date);             // "dd.MM.yyyy HH:mm"
    static std::string timeStringDDMMYYYHHMMWithKlokken(base::Date date);  // "dd.MM.yyyy, klokken HH:mm"
    static std::string timeStringDD_MM_YYY(base::Date date);               // "dd-MM-yyyy"
    static std::string timeStringYYYY_MM_DD(base::Date date);              // "yyyy-MM-dd", the guide's day

    // ---- Capitalised Norwegian texts from a date text; empty when it does not parse.
    static std::optional<std::string> dayAndDate(const std::string& date);               // "Onsdag 02.12.2026"
    static std::optional<std::string> addMonthNameToDate(const std::string& dayAndDate); // "Onsdag 02 Desember 2026"
    static std::optional<std::string> dayAndDateWithMonthName(const std::string& date);  // "Onsdag 02 Desember 2026"
    // From a programme's or media element's episodeNumberOrDate ("dd.MM.yyyy").
    static std::optional<std::string> programDayAndDate(const std::optional<std::string>& episodeNumberOrDate);
    static std::optional<std::string> programDayAndDateWithMonthName(
        const std::optional<std::string>& episodeNumberOrDate);
    template <class Record>
        requires requires(const Record& r) { r.episodeNumberOrDate(); }
    static std::optional<std::string> programDayAndDate(const std::shared_ptr<Record>& program) {
        return program ? programDayAndDate(program->episodeNumberOrDate()) : std::nullopt;
    }
    template <class Record>
        requires requires(const Record& r) { r.episodeNumberOrDate(); }
    static std::optional<std::string> programDayAndDateWithMonthName(const std::shared_ptr<Record>& program) {
        return program ? programDayAndDateWithMonthName(program->episodeNumberOrDate()) : std::nullopt;
    }

    // ---- Relative day words ("dateformatter.today", ...).
    static std::optional<std::string> dayOrDateIfOlder(const std::string& date);
    static std::string dayOrDateShortString(base::Date date);
    static std::string todayOrYesterdayString(const std::optional<std::string>& episodeNumberOrDate);
    static std::string todayOrYesterdayPlusTimeString(const std::optional<std::string>& episodeNumberOrDate);

    // ---- Season titles, from the season's name and the series' seasonDisplayType.
    static std::optional<std::string> titleForSeason(const std::optional<std::string>& seasonName,
                                                     std::optional<long long> seasonDisplayType);
    template <class Season, class Series>
        requires requires(const Season& s, const Series& r) {
            s.name();
            r.seasonDisplayType();
        }
    static std::optional<std::string> titleForSeason(const std::shared_ptr<Season>& season,
                                                     const std::shared_ptr<Series>& series) {
        return titleForSeason(season ? std::optional<std::string>(season->name()) : std::nullopt,
                              series ? std::optional<long long>(series->seasonDisplayType()) : std::nullopt);
    }

    // ---- Day arithmetic.
    static bool isDateThisYear(base::Date date);
    static base::Date normalizedDateWithDate(base::Date date);  // the start of its day
    static bool isDate(base::Date date, long long withinDays);  // 0 today, -1 yesterday, 1 tomorrow
    static long long daysBetweenDate(base::Date first, base::Date second);

    // ---- Play-position clocks: " 1:05", "- 1:02:05".
    static std::string formatTimeStringFromSeconds(long long seconds);
    static std::vector<std::string> formatTimeStringArrayFromSeconds(long long seconds);
};

}  // namespace radio
