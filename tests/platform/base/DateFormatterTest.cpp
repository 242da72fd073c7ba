/*
 * Checks how dates are written, read and counted in days under different locales and time zones,
 * and how words are capitalised. Nearly all dates derive from one fixed instant, so results do not
 * depend on the clock. Locale and zone come either from the formatter's own setters or from the
 * launch settings, and the tests tell apart formatters that follow the device's locale from fixed
 * ones that do not. The last test changes the process's TZ variable and must put it back.
 */
#include "base/Calendar.h"
#include "base/DateFormatter.h"
#include "base/Device.h"
#include "base/LaunchSettings.h"
#include "base/TextCase.h"

#include "support/RadioTest.h"

#include <cstdlib>
#include <string>

namespace {

class DateFormatterTest : public radio::test::RadioTest {
protected:
    // 2026-12-02 12:00 in Oslo.
    base::Date noon() const { return base::Date(kStartTime); }
};

// Text between single quotes is copied as it stands, and two quotes in a row give one: "MMMM ''yy"
// becomes "desember '26". The first two rows show one instant an hour apart on the clock, as Oslo
// is at UTC+1 in December.
TEST_F(DateFormatterTest, WritesPatternsInTheLocaleAndTimeZone) {
    struct Case {
        const char* pattern;
        const char* locale;
        const char* zone;
        const char* expected;
    } cases[] = {
        {"HH:mm", "nb_NO", "Europe/Oslo", "12:00"},
        {"HH:mm", "nb_NO", "UTC", "11:00"},
        {"dd.MM.yyyy', klokken 'HH:mm", "nb_NO", "Europe/Oslo", "02.12.2026, klokken 12:00"},
        {"EEEE dd MMMM yyyy", "nb_NO", "Europe/Oslo", "onsdag 02 desember 2026"},
        {"EEEE dd MMMM", "da", "Europe/Oslo", "onsdag 02 december"},
        {"MMMM ''yy", "nb_NO", "Europe/Oslo", "desember '26"},
    };
    for (auto& c : cases) {
        base::DateFormatter f(c.pattern);
        f.setLocaleIdentifier(c.locale);
        f.setTimeZoneName(c.zone);
        EXPECT_EQ(f.stringFromDate(noon()), c.expected) << c.pattern << " " << c.locale << " " << c.zone;
    }
}

TEST_F(DateFormatterTest, ReadsOnlyWholeRealDates) {
    auto f = base::DateFormatter::fixedFormat("dd-MM-yyyy");
    EXPECT_EQ(f.dateFromString("02-12-2026"), base::Date(kStartTime - 12 * 3600));  // local midnight
    // In turn: a day that February lacks, a thirteenth month, text left over after a full match,
    // the wrong separators, nothing at all, and words.
    for (const char* bad : {"31-02-2026", "02-13-2026", "02-12-2026 x", "02.12.2026", "", "i dag"})
        EXPECT_FALSE(f.dateFromString(bad).has_value()) << bad;

    base::DateFormatter names("EEEE dd-MM-yyyy");
    names.setLocaleIdentifier("nb_NO");
    // Day names are read without regard to case, since the locale writes "onsdag", but they must
    // be in the formatter's language.
    EXPECT_EQ(names.dateFromString("Onsdag 02-12-2026"), base::Date(kStartTime - 12 * 3600));
    EXPECT_FALSE(names.dateFromString("Wednesday 02-12-2026").has_value());
}

TEST_F(DateFormatterTest, DeviceRegionSettingsReachDeviceFormattersButNotFixedOnes) {
    // These locales bring another calendar or other digits; the Thai Buddhist year for 2026, for
    // instance, is 2569. Text meant for machines would change with the user's region unless it
    // came from fixedFormat.
    for (const char* locale : {"th_TH", "ar_SA", "ja_JP@calendar=japanese"}) {
        base::LaunchSettings::set("locale", locale);
        base::DateFormatter device("yyyy-MM-dd");
        auto fixed = base::DateFormatter::fixedFormat("yyyy-MM-dd");
        EXPECT_NE(device.stringFromDate(noon()), "2026-12-02") << locale;
        EXPECT_EQ(fixed.stringFromDate(noon()), "2026-12-02") << locale;
        EXPECT_EQ(fixed.dateFromString("2026-12-02"), base::Date(kStartTime - 12 * 3600)) << locale;
    }
    // A fixed format ignores the device's locale but still follows its time zone: 11:00 UTC is
    // 06:00 in New York.
    base::LaunchSettings::set("timeZone", "America/New_York");
    EXPECT_EQ(base::DateFormatter::fixedFormat("yyyy-MM-dd HH:mm").stringFromDate(noon()), "2026-12-02 06:00");
}

TEST_F(DateFormatterTest, CalendarDaysFollowLocalMidnights) {
    auto cal = base::Calendar::gregorian();
    EXPECT_EQ(cal.startOfDay(noon()), base::Date(kStartTime - 12 * 3600));
    // Summer time begins at 02:00 on 29 March 2026: that day has 23 hours.
    base::Date summerNoon(1774778400);  // 2026-03-29 12:00 CEST
    EXPECT_EQ(cal.startOfDay(summerNoon), base::Date(1774738800));  // 00:00 CET
    // Days are counted by the midnights crossed, not by the time elapsed: two minutes around
    // midnight make one day, and eleven hours from noon make none.
    EXPECT_EQ(cal.daysFromDate(base::Date(1774738800 - 60), base::Date(1774738800 + 60)), 1);
    EXPECT_EQ(cal.daysFromDate(base::Date(1774738800 + 60), base::Date(1774738800 - 60)), -1);
    // This span starts at 11:00 winter time and ends at 12:00 summer time, and still counts as two
    // days.
    EXPECT_EQ(cal.daysFromDate(summerNoon.addingTimeInterval(-86400), summerNoon.addingTimeInterval(86400)), 2);
    EXPECT_EQ(cal.daysFromDate(noon(), noon().addingTimeInterval(11 * 3600)), 0);
    EXPECT_EQ(base::Calendar::current().daysFromDate(noon(), noon().addingTimeInterval(-3 * 86400)), -3);
}

TEST_F(DateFormatterTest, CapitalisesEveryWord) {
    EXPECT_EQ(base::TextCase::capitalized("onsdag 02 desember 2026"), "Onsdag 02 Desember 2026");
    EXPECT_EQ(base::TextCase::capitalized("mars '15"), "Mars '15");
    // The rest of a word is lowered, and letters outside ASCII change case too.
    EXPECT_EQ(base::TextCase::capitalized("ØSTLANDET år"), "Østlandet År");
    EXPECT_EQ(base::TextCase::capitalized(""), "");
}

// Without a zone of its own the device is in the host's, which follows TZ
// however often it changes.
TEST_F(DateFormatterTest, TheHostZoneFollowsTZWhenTheDeviceHasNoneOfItsOwn) {
    base::LaunchSettings::unset("timeZone");
    const char* before = std::getenv("TZ");
    // Copied at once, because setenv may overwrite the storage getenv points to.
    const std::string saved = before ? before : "";
    // UTC comes round again at the end, so a zone remembered from an earlier pass would show.
    for (const char* zone : {"UTC", "Europe/Oslo", "America/New_York", "UTC"}) {
        ::setenv("TZ", zone, 1);
        EXPECT_EQ(base::Device::timeZoneName(), zone);
        const char* expected = std::string(zone) == "UTC" ? "11:00" : std::string(zone) == "Europe/Oslo" ? "12:00" : "06:00";
        EXPECT_EQ(base::DateFormatter("HH:mm").stringFromDate(noon()), expected) << zone;
    }
    // An unset TZ is not the same as an empty one, so the two cases are restored differently.
    if (before) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
}

}  // namespace
