/*
 * Checks the Norwegian texts built from dates, day counting in Oslo time, the clock texts for play
 * positions and the delayed clock of the live stream. Expected values hang on a virtual clock,
 * which a test moves with advance or replaces on the main run loop. The oslo helper turns an
 * offset from the start time into a date, and several tests run a table of cases through the
 * static functions. Program, Season and Series are minimal records that the formatter's overloads
 * accept through shared pointers.
 */
#include "core/YoxDateFormatter.h"
#include "core/YoxTools.h"

#include "base/LaunchSettings.h"
#include "base/RunLoop.h"

#include "support/RadioTest.h"

#include <climits>

namespace radio {
namespace {

using std::nullopt;

// The clock stands at Wednesday 2 December 2026, 12:00 in Oslo (CET).
class YoxDateFormatterTest : public test::RadioTest {
protected:
    // Counts elapsed hours from noon on 2 December, so 12 is the midnight that begins the 3rd and
    // -12 the one that begins the 2nd. The often used 11.9 and 12.1 are 23:54 and 00:06: twelve
    // minutes apart, yet on different days.
    static base::Date oslo(double hoursFromStartNoon) { return base::Date(kStartTime + hoursFromStartNoon * 3600); }
    // Small records with the accessors the date texts read.
    struct Program {
        std::optional<std::string> episodeNumberOrDate() const { return date; }
        std::optional<std::string> date;
    };
    struct Season {
        std::optional<std::string> name() const { return text; }
        std::optional<std::string> text;
    };
    struct Series {
        std::optional<long long> seasonDisplayType() const { return type; }
        std::optional<long long> type;
    };
};

TEST_F(YoxDateFormatterTest, ClockTexts) {
    EXPECT_EQ(YoxDateFormatter::timeStringHHMM(now()), "12:00");
    EXPECT_EQ(YoxDateFormatter::timeStringDDMMYYYHHMM(now()), "02.12.2026 12:00");
    EXPECT_EQ(YoxDateFormatter::timeStringDDMMYYYHHMMWithKlokken(now()), "02.12.2026, klokken 12:00");
    EXPECT_EQ(YoxDateFormatter::timeStringDD_MM_YYY(now()), "02-12-2026");
    EXPECT_EQ(YoxDateFormatter::timeStringYYYY_MM_DD(now()), "2026-12-02");
    // 23:30 UTC is already the next day in Oslo.
    EXPECT_EQ(YoxDateFormatter::timeStringYYYY_MM_DD(oslo(11.5)), "2026-12-02");
    EXPECT_EQ(YoxDateFormatter::timeStringYYYY_MM_DD(oslo(12.5)), "2026-12-03");
}

// A formatter that took its calendar from the device would write other years: the Thai Buddhist
// calendar runs 543 years ahead and gives 2569 for 2026. The locale is set before the restart,
// because formatters kept from the previous round would hide the change.
TEST_F(YoxDateFormatterTest, GuideDayAndServiceDatesStayGregorianWhateverTheDeviceLocale) {
    for (const char* locale : {"th_TH", "ar_SA", "ja_JP@calendar=japanese"}) {
        base::LaunchSettings::set("locale", locale);
        simulateRestart();  // drop the kept formatters
        EXPECT_EQ(YoxDateFormatter::timeStringYYYY_MM_DD(now()), "2026-12-02") << locale;
        EXPECT_EQ(YoxDateFormatter::timeStringDD_MM_YYY(now()), "02-12-2026") << locale;
        EXPECT_EQ(YoxDateFormatter::dayAndDate("02.12.2026"), "Onsdag 02.12.2026") << locale;
        EXPECT_EQ(YoxDateFormatter::programDayAndDate(std::optional<std::string>("12.05.2016")), "Torsdag 12.05")
            << locale;
        EXPECT_EQ(YoxDateFormatter::titleForSeason(std::optional<std::string>("201503"), 2), "Mars '15") << locale;
        EXPECT_EQ(YoxDateFormatter::daysBetweenDate(now(), oslo(24)), 1) << locale;
    }
}

TEST_F(YoxDateFormatterTest, TextsFromDateTexts) {
    using Op = std::optional<std::string> (*)(const std::string&);
    // The Op type selects the overload that takes a plain string. A missing result means the text
    // was refused: 31.02.2016 is not rolled over to 2 March, and addMonthNameToDate wants a
    // weekday in front of the date.
    struct Case {
        Op op;
        const char* input;
        std::optional<std::string> expected;
    } cases[] = {
        {YoxDateFormatter::dayAndDate, "12.05.2016", "Torsdag 12.05.2016"},
        {YoxDateFormatter::dayAndDate, "12-05-2016", "Torsdag 12.05.2016"},
        {YoxDateFormatter::dayAndDate, "31.02.2016", nullopt},
        {YoxDateFormatter::dayAndDate, "Episode 4", nullopt},
        {YoxDateFormatter::dayAndDateWithMonthName, "12.05.2016", "Torsdag 12 Mai 2016"},
        {YoxDateFormatter::addMonthNameToDate, "Torsdag 12.05.2016", "Torsdag 12 Mai 2016"},
        {YoxDateFormatter::addMonthNameToDate, "12.05.2016", nullopt},
        {YoxDateFormatter::dayOrDateIfOlder, "02-12-2026", "I dag"},
        {YoxDateFormatter::dayOrDateIfOlder, "01-12-2026", "I går"},
        {YoxDateFormatter::dayOrDateIfOlder, "03-12-2026", "Torsdag 03.12.2026"},
        {YoxDateFormatter::dayOrDateIfOlder, "3. desember", nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(c.op(c.input), c.expected) << c.input;
}

TEST_F(YoxDateFormatterTest, ProgrammeDates) {
    auto program = std::make_shared<Program>(Program{"12.05.2016"});
    EXPECT_EQ(YoxDateFormatter::programDayAndDate(program), "Torsdag 12.05");
    EXPECT_EQ(YoxDateFormatter::programDayAndDateWithMonthName(program), "Torsdag 12 Mai");
    // Text that is no date, a missing date and a null pointer give the same missing result, so a
    // caller needs one check for these three.
    EXPECT_EQ(YoxDateFormatter::programDayAndDate(std::make_shared<Program>(Program{"Episode 4"})), nullopt);
    EXPECT_EQ(YoxDateFormatter::programDayAndDate(std::make_shared<Program>(Program{nullopt})), nullopt);
    EXPECT_EQ(YoxDateFormatter::programDayAndDate(std::shared_ptr<Program>()), nullopt);

    // The dates carry no time of day and are read as midnight, hence 00:00. 30.11.2026 is two days
    // back and loses only its word, while text that cannot be read loses the time as well.
    struct Case {
        std::optional<std::string> date;
        const char* word;
        const char* wordAndTime;
    } cases[] = {
        {"02.12.2026", "i dag", "i dag -- 00:00"},
        {"01.12.2026", "i går", "i går -- 00:00"},
        {"30.11.2026", "", " -- 00:00"},
        {"Episode 4", "", ""},
        {nullopt, "", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(YoxDateFormatter::todayOrYesterdayString(c.date), c.word) << c.date.value_or("(absent)");
        EXPECT_EQ(YoxDateFormatter::todayOrYesterdayPlusTimeString(c.date), c.wordAndTime)
            << c.date.value_or("(absent)");
    }
}

TEST_F(YoxDateFormatterTest, ShortDayWordsCountCalendarDaysNotHours) {
    EXPECT_EQ(YoxDateFormatter::dayOrDateShortString(oslo(11.9)), "I dag");
    EXPECT_EQ(YoxDateFormatter::dayOrDateShortString(oslo(-12.5)), "I går");
    EXPECT_EQ(YoxDateFormatter::dayOrDateShortString(oslo(12.1)), "I morgen");
    EXPECT_EQ(YoxDateFormatter::dayOrDateShortString(oslo(48)), "Fredag 04.12");
    // Just after midnight, a date late yesterday evening is yesterday,
    // though only 35 minutes have passed.
    advance(12 * 3600 + 5 * 60);  // Thursday 00:05
    // 35 minutes before Thursday 00:05 is Wednesday 23:30, and 25 hours before it is Tuesday
    // 23:05. Whole 24-hour steps would count 0 and 1 days here instead of 1 and 2.
    EXPECT_EQ(YoxDateFormatter::dayOrDateShortString(now().addingTimeInterval(-35 * 60)), "I går");
    EXPECT_EQ(YoxDateFormatter::dayOrDateShortString(now().addingTimeInterval(-25 * 3600)), "Tirsdag 01.12");
}

TEST_F(YoxDateFormatterTest, SeasonTitles) {
    // Type 1 puts Sesong before a name that starts with a number. Type 2 reads year and month, so
    // 201503 becomes Mars '15; a name too short or not numeric is returned as it stands, but month
    // 13 gives an empty title. Type 3 and a missing type leave the name alone.
    struct Case {
        std::optional<std::string> name;
        std::optional<long long> type;
        std::optional<std::string> title;
    } cases[] = {
        {"3", 1, "Sesong 3"},
        {"-2 ekstra", 1, "Sesong -2 ekstra"},
        {"Vinter", 1, "Vinter"},
        {nullopt, 1, nullopt},
        {"201503", 2, "Mars '15"},
        {"202603", 2, "Mars"},  // the current year
        {"201503 ekstra", 2, "Mars '15"},
        {"2015", 2, "2015"},
        {"Vinter", 2, "Vinter"},
        {"201513", 2, ""},
        {nullopt, 2, ""},
        {"201503", 3, "201503"},
        {"3", nullopt, "3"},
    };
    for (auto& c : cases) {
        auto season = std::make_shared<Season>(Season{c.name});
        auto series = std::make_shared<Series>(Series{c.type});
        EXPECT_EQ(YoxDateFormatter::titleForSeason(season, series), c.title)
            << c.name.value_or("(absent)") << " type " << c.type.value_or(-1);
    }
    // The current year is the clock's: a year on, March 2026 is written with its year.
    base::RunLoop::main().useVirtualClock(base::Date(kStartTime + 365 * 86400.0));
    EXPECT_EQ(YoxDateFormatter::titleForSeason(std::optional<std::string>("202603"), 2), "Mars '26");
}

TEST_F(YoxDateFormatterTest, DayArithmetic) {
    EXPECT_EQ(YoxDateFormatter::normalizedDateWithDate(now()), oslo(-12));
    // The second argument is a day offset from today: 12.5 hours before noon is 23:30 on 1
    // December, which is day -1.
    EXPECT_TRUE(YoxDateFormatter::isDate(oslo(-12.5), -1));
    EXPECT_TRUE(YoxDateFormatter::isDate(oslo(11.9), 0));
    EXPECT_TRUE(YoxDateFormatter::isDate(oslo(-24 * 7), -7));
    EXPECT_FALSE(YoxDateFormatter::isDate(oslo(12.1), 0));
    EXPECT_EQ(YoxDateFormatter::daysBetweenDate(oslo(11.9), oslo(12.1)), 1);
    // The sign follows the order of the arguments. From 00:06 on the 3rd back to 23:54 on the 1st
    // is -2 days, although only 24.2 hours lie between.
    EXPECT_EQ(YoxDateFormatter::daysBetweenDate(oslo(12.1), oslo(-12.1)), -2);
    EXPECT_TRUE(YoxDateFormatter::isDateThisYear(now()));
    EXPECT_FALSE(YoxDateFormatter::isDateThisYear(base::Date(1767220200)));  // 31.12.2025 23:30 in Oslo
    EXPECT_TRUE(YoxDateFormatter::isDateThisYear(base::Date(1767222600)));   // 01.01.2026 00:10 in Oslo

    // Across the change to summer time the 23-hour day still counts as one.
    base::RunLoop::main().useVirtualClock(base::Date(1774778400 - 86400));  // 28.03.2026 11:00 CET
    EXPECT_TRUE(YoxDateFormatter::isDate(base::Date(1774778400), 1));
    // From the midnight that begins 28 March to the one that begins the 30th only 47 hours pass,
    // which whole 24-hour steps would count as 1.
    EXPECT_TRUE(YoxDateFormatter::isDate(base::Date(1774778400 + 86400), 2));
}

TEST_F(YoxDateFormatterTest, PlayPositionClocks) {
    // The leading unit is padded with a space to two places and a minus sign goes before that:
    // 3725 is 3600 + 2 * 60 + 5, so -3725 reads "- 1:02:05". The parts are not padded, the hour
    // part is blank below one hour, and the sign sits on the first part that has a number, as in
    // -0 and 5 for -5.
    struct Case {
        long long seconds;
        const char* text;
        std::vector<std::string> parts;
    } cases[] = {
        {59, " 0:59", {"", "0", "59"}},
        {65, " 1:05", {"", "1", "5"}},
        {600, "10:00", {"", "10", "0"}},
        {3600, " 1:00:00", {"1", "0", "0"}},
        {36000, "10:00:00", {"10", "0", "0"}},
        {-5, "- 0:05", {"", "-0", "5"}},
        {-3725, "- 1:02:05", {"-1", "2", "5"}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(YoxDateFormatter::formatTimeStringFromSeconds(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(YoxDateFormatter::formatTimeStringArrayFromSeconds(c.seconds), c.parts) << c.seconds;
    }
    // LLONG_MIN has no positive counterpart in a long long, so simply negating it would overflow.
    EXPECT_EQ(YoxDateFormatter::formatTimeStringFromSeconds(LLONG_MIN).substr(0, 1), "-");
}

TEST_F(YoxDateFormatterTest, LiveStreamClockAndStrictComparisons) {
    advance(2.5);
    EXPECT_EQ(YoxTools::liveStreamNow(), now().addingTimeInterval(-60.0));
    EXPECT_EQ(YoxTools::liveStreamTimeIntervalSince(now()), 60.0);
    // The live clock runs 60 seconds behind, so a date 90 seconds ago lies 30 seconds before it
    // and the interval is negative.
    EXPECT_EQ(YoxTools::liveStreamTimeIntervalSince(now().addingTimeInterval(-90)), -30.0);

    base::Date a(100), b(200);
    EXPECT_TRUE(YoxTools::isBetweenDate(base::Date(150), a, b));
    EXPECT_FALSE(YoxTools::isBetweenDate(a, a, b));
    EXPECT_FALSE(YoxTools::isBetweenDate(b, a, b));
    // Both ends are excluded, and limits given in the wrong order are not swapped, so a reversed
    // range contains nothing.
    EXPECT_FALSE(YoxTools::isBetweenDate(base::Date(150), b, a));
    EXPECT_TRUE(YoxTools::isAfterDate(b, a));
    EXPECT_FALSE(YoxTools::isAfterDate(a, a));
}

}  // namespace
}  // namespace radio
