/*
 * Checks the reading of "/Date(...)/" texts and of ISO 8601 durations, and the Norwegian and clock
 * texts made from a duration. Two duration readers run over one table because they differ on some
 * odd inputs. Absent or unreadable input gives zero, not an error.
 */
#include "core/ISO8601DurationHelper.h"
#include "core/YoxFormat.h"

#include "support/RadioTest.h"

#include <climits>

namespace radio {
namespace {

using std::nullopt;

// Milliseconds become seconds with the fraction kept. The offset changes nothing, as the number
// already counts from 1970 in UTC.
TEST(JsonDate, ReadsMillisecondsAndIgnoresTheZone) {
    struct Case {
        std::optional<std::string> text;
        double seconds;
    } cases[] = {
        {"/Date(1463040000000+0200)/", 1463040000.0},  // 12 May 2016 08:00 UTC
        {"/Date(1463040000000)/", 1463040000.0},
        {"/Date(1463040000000-0200)/", 1463040000.0},
        {"/Date(1463040000123)/", 1463040000.123},
        {"/Date(-86400000)/", -86400.0},
        {"/Date()/", 0},
        {"1463040000000", 0},  // no "("
        {"", 0},
        {nullopt, 0},
    };
    for (auto& c : cases)
        EXPECT_DOUBLE_EQ(YoxFormat::dateWithJsonDate(c.text).timeIntervalSince1970(), c.seconds)
            << c.text.value_or("(absent)");
}

// In "PT1.5M" one reader takes 1 second and then 5 minutes, 301, while the other takes 1 minute,
// 60. A huge hour count stops at INT_MAX before it is multiplied.
TEST(Iso8601Duration, BothReadersOverTheServiceForms) {
    struct Case {
        std::optional<std::string> text;
        double yoxFormat;
        float helper;
    } cases[] = {
        {"PT1H30M30S", 5430, 5430},
        {"PT3M25S", 205, 205},
        {"PT", 0, 0},
        {"PT0S", 0, 0},
        {"P1DT2H", 7200, 7200},  // the date part is ignored
        {"PT1.5S", 1, 1},
        {"PT2H5H", 18000, 18000},  // a repeated unit overwrites
        {"PT1S2S", 1, 2},          // seconds: the first S, or the last S
        {"PT1.5M", 301, 60},       // "." ends the seconds for one, belongs to the number for the other
        {"PTH", 0, 0},
        {"P1D", 0, 0},
        {"", 0, 0},
        {nullopt, 0, 0},
        {"PT99999999999H", 3600.0 * INT_MAX, 3600.0f * INT_MAX},
    };
    for (auto& c : cases) {
        EXPECT_EQ(YoxFormat::parseISO8601Duration(c.text), c.yoxFormat) << c.text.value_or("(absent)");
        EXPECT_EQ(ISO8601DurationHelper::parseISO8601Duration(c.text), c.helper) << c.text.value_or("(absent)");
    }
}

// "time" and "timer" are used only when hours stand alone; otherwise the hour is "t". Minutes are
// not carried over: PT125M stays 125 minutes.
TEST(Iso8601Duration, NorwegianAndClockTexts) {
    struct Case {
        std::optional<std::string> text;
        const char* words;
        const char* clock;
    } cases[] = {
        {"PT1H30M", "1t 30min", "1:30:00"},
        {"PT0S", "0s", "00:00"},
        {nullopt, "0s", "00:00"},
        {"PT1H", "1 time", "1:00:00"},
        {"PT2H", "2 timer", "2:00:00"},
        {"PT1H0M5S", "1t 5s", "1:00:05"},
        {"PT45M", "45min", "45:00"},
        {"PT3M5S", "3min 5s", "03:05"},
        {"PT1H2M3S", "1t 2min 3s", "1:02:03"},
        {"PT125M", "125min", "125:00"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ISO8601DurationHelper::parseISO8601Time(c.text), c.words) << c.text.value_or("(absent)");
        EXPECT_EQ(ISO8601DurationHelper::parseISO8601TimeColonSeparated(c.text), c.clock)
            << c.text.value_or("(absent)");
    }
}

// 90061 is 86400 + 3661, so the day goes and 1t 1min 1s remains. Exactly one day reads as "0s".
TEST(DurationString, DropsWholeDaysAndNamesTheParts) {
    struct Case {
        long long seconds;
        const char* text;
    } cases[] = {
        {3600, "1 time"}, {7200, "2 timer"}, {3660, "1t 1min"}, {5400, "1t 30min"}, {45, "45s"},
        {0, "0s"},        {90061, "1t 1min 1s"}, {86400, "0s"}, {61, "1min 1s"},
    };
    for (auto& c : cases) EXPECT_EQ(YoxFormat::durationStringWithSeconds(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace radio
