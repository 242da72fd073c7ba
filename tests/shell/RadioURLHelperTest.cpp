/*
 * Checks, table by table, how radio page addresses become a live flag, an item and a start time,
 * and how the smaller parsers beneath them read time stamps, single time units and seek positions.
 * The rows call static helpers and share no state. Input that can't be read is expected to give 0,
 * while an item or start time the address doesn't have stays empty.
 */
#include "shell/RadioURLHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace radio {
namespace {

// The optionals keep "absent" apart from "unreadable": a programme address without a "#" has no
// position, while one with an unreadable stamp has position 0.
struct PageCase {
    const char* address;
    bool live;
    std::optional<std::string> mediaId;
    std::optional<long long> position;
};

TEST(RadioURLHelper, PageAddressesTellTheItemAndItsStartTime) {
    // A programme's item is the second-to-last piece of the path, a live page's is whatever
    // follows "direkte/". For "x/y/PROG1/title#t=1h2m3s" that gives PROG1 and 3600 + 120 + 3 =
    // 3723 seconds. With two stamps the last one counts.
    const PageCase cases[] = {
        {"x/direkte/abc", true, "abc", std::nullopt},
        {"x/direkte/abc/", true, "", std::nullopt},
        {"https://radio.yox.example/direkte/yox1_ostlandet", true, "yox1_ostlandet", std::nullopt},
        // A live page keeps its stamp inside the channel and has no start time.
        {"x/direkte/abc#t=5m", true, "abc#t=5m", std::nullopt},
        {"x/y/PROG1/title#t=1h2m3s", false, "PROG1", 3723},
        {"x/y/PROG1/title", false, "PROG1", std::nullopt},
        {"x/y/PROG1/title#t=", false, "PROG1", 0},
        {"x/y/PROG1/title#xyz", false, "PROG1", 0},
        {"x/y/PROG1/title#t=2m#t=30s", false, "PROG1", 30},
        {"x/y/PROG1/title#t=9999999999999999999h", false, "PROG1", 0},
        {"https://radio.yox.example/program/MORG202612020600/morgenrommet#t=10m", false, "MORG202612020600", 600},
        {"a//b/", false, "b", std::nullopt},
        // Without a "/" there is no second-to-last piece, so no item.
        {"programme#t=90s", false, std::nullopt, 90},
        {"", false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto object = RadioURLHelper::radioURLObjectForURLStringWithUrlstring(c.address);
        // Even an empty address must give an object; stopping here keeps a null from being
        // dereferenced below.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->isLive(), c.live) << c.address;
        EXPECT_EQ(object->mediaId(), c.mediaId) << c.address;
        EXPECT_EQ(object->position(), c.position) << c.address;
    }
}

TEST(RadioURLHelper, TimeStampsAndUnitGroups) {
    const std::pair<const char*, long long> stamps[] = {
        {"90s", 90}, {"2m", 120}, {"1h30s", 3630}, {"1h2m3s", 3723},
        {"5m1h", 300},  // the first match stops before 1h
        {"m5", 0}, {"", 0}, {"xyz", 0}, {"10m junk", 600}, {"007s", 7},
        // Beyond 64 bits, as one group or as the sum.
        {"99999999999999999999s", 0}, {"2562047788015216h", 0}, {"2562047788015215h999999999m", 0},
    };
    for (const auto& [stamp, seconds] : stamps)
        EXPECT_EQ(RadioURLHelper::secondsFromTimeStampWithTimeStamp(stamp), seconds) << stamp;

    // One number and one unit, nothing else: a sign, a fraction or a missing number gives 0. The
    // last two rows sit on either side of the largest hour count whose seconds fit in 64 bits.
    const std::pair<const char*, long long> units[] = {
        {"3h", 10800}, {"2m", 120}, {"12s", 12}, {"7x", 0}, {"h", 0}, {"", 0}, {"-1h", 0}, {"1.5h", 0},
        {"2562047788015215h", 2562047788015215LL * 3600}, {"2562047788015216h", 0},
    };
    for (const auto& [unit, seconds] : units)
        EXPECT_EQ(RadioURLHelper::secondsFromTimeUnitWithTimeUnit(unit), seconds) << unit;
}

TEST(RadioURLHelper, SeekPositionsAreTheNumberAfterTheLastEqualsSign) {
    const std::pair<const char*, double> cases[] = {
        {"event://seek?position=93.25", 93.25},
        {"event://seek?position=120", 120},
        {"event://seek?position=1e3", 1000},
        {"event://seek?position=-2.5", -2.5},
        {"event://seek?position=+4", 4},
        {"event://seek?position=.5", 0.5},
        {"event://seek?a=1&position=7.5", 7.5},
        {"event://seek?position=", 0},
        {"event://seek", 0},
        {"event://seek?position= 93.25", 0},
        {"event://seek?position=93.25 ", 0},
        {"event://seek?position=0x10", 0},
        {"event://seek?position=12abc", 0},
        // A page player without a time prints NaN; infinities and overflow are no position either.
        {"event://seek?position=NaN", 0},
        {"event://seek?position=nan", 0},
        {"event://seek?position=Infinity", 0},
        {"event://seek?position=inf", 0},
        {"event://seek?position=1e999", 0},
    };
    // A NaN that slipped through would fail here, since it equals nothing, not even itself.
    for (const auto& [address, position] : cases)
        EXPECT_DOUBLE_EQ(RadioURLHelper::progressFromURLWithParameterWithUrl(address), position) << address;
}

}  // namespace
}  // namespace radio
