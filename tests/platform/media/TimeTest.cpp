/*
 * Checks the arithmetic of media times, which are kept as a whole number over a timescale, and of
 * the ranges built from them. Conversion from seconds comes first, then comparison, sums and the
 * order of the special values, then the bounds of a range. Exact fractions are compared by value,
 * so times of different timescales can be equal.
 */
#include "media/Time.h"
#include "media/TimeRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using media::Time;

// The value is the seconds times the timescale, rounded to the nearest with halves away from zero:
// 0.0005 at 1000 is 0.5 and gives 1, -1.5 at 1 gives -2. For 1e12 s at 1000000000 the value would
// be 1e21, too large for 64 bits; seven halvings bring the scale to 7812500 and the value to
// 7.8125e18.
TEST(TimeTest, SecondsRoundToThePreferredTimescale) {
    struct Case {
        double seconds;
        std::int32_t timescale;
        std::int64_t value;
        std::int32_t expectedScale;
    } cases[] = {
        {125.7, 600, 75420, 600},
        {2.0 / 3.0, 3, 2, 3},
        {0.0004, 1000, 0, 1000},
        {0.0005, 1000, 1, 1000},
        {-1.5, 1, -2, 1},
        {1e12, 1000000000, 7812500000000000000LL, 7812500},  // the timescale halves until it fits
    };
    for (const auto& c : cases) {
        Time t = Time::withSeconds(c.seconds, c.timescale);
        EXPECT_EQ(t.value(), c.value) << c.seconds;
        EXPECT_EQ(t.timescale(), c.expectedScale) << c.seconds;
    }
    EXPECT_FALSE(Time::withSeconds(NAN, 600).isValid());
    EXPECT_TRUE(Time::withSeconds(INFINITY, 600).isPositiveInfinity());
    EXPECT_FALSE(Time::withSeconds(1, 0).isValid());
    EXPECT_DOUBLE_EQ(Time(2, 3).seconds(), 2.0 / 3.0);
    EXPECT_TRUE(std::isnan(Time::indefinite().seconds()));
    EXPECT_TRUE(std::isnan(Time().seconds()));
    EXPECT_EQ(Time::indefinite().timescale(), 0);  // as callers test for a live duration
}

TEST(TimeTest, ComparisonAndArithmeticAreExactAcrossTimescales) {
    EXPECT_EQ(Time(1, 3), Time(2, 6));
    EXPECT_LT(Time(1, 3), Time(333334, 1000000));
    EXPECT_GT(Time(1, 3), Time(333333, 1000000));
    EXPECT_EQ(Time(1, 3) + Time(1, 6), Time(1, 2));
    EXPECT_EQ((Time(1, 3) + Time(1, 6)).timescale(), 6);
    EXPECT_EQ(Time(5, 1) - Time(7, 2), Time(3, 2));
    // Taking away the most negative value neither wraps nor is undefined.
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    // Zero minus the lowest value is 2^63, one more than 64 signed bits hold, so it becomes
    // positive infinity. With a timescale of 1000 only the sign is required.
    EXPECT_EQ((Time(0, 1) - Time(lowest, 1)).isPositiveInfinity(), true);
    EXPECT_GT((Time(0, 1000) - Time(lowest, 1000)).seconds(), 0);
    EXPECT_EQ(Time(3599900, 1000).convertScale(1).value(), 3600);  // to the nearest second
    EXPECT_EQ(Time(125700, 1000).convertScale(600), Time(75420, 600));

    // Numeric times, then indefinite, positive infinity and invalid.
    EXPECT_LT(Time::negativeInfinity(), Time(-1000000, 1));
    EXPECT_LT(Time(1000000000, 1), Time::indefinite());
    EXPECT_LT(Time::indefinite(), Time::positiveInfinity());
    EXPECT_LT(Time::positiveInfinity(), Time::invalid());
    EXPECT_EQ(Time::invalid(), Time());
    EXPECT_TRUE((Time(1, 1) + Time::indefinite()).isIndefinite());
    EXPECT_FALSE((Time(1, 1) + Time::invalid()).isValid());
    EXPECT_FALSE((Time::positiveInfinity() + Time::negativeInfinity()).isValid());
}

TEST(TimeTest, RangesHoldTheirStartButNotTheirEnd) {
    auto r = media::TimeRange::withSeconds(100, 30, 1000);
    EXPECT_EQ(r.end(), Time(130, 1));
    EXPECT_TRUE(r.containsTime(Time(100, 1)));
    EXPECT_TRUE(r.containsTime(Time(129999, 1000)));
    EXPECT_FALSE(r.containsTime(Time(130, 1)));
    EXPECT_FALSE(r.containsTime(Time::indefinite()));
    // A negative duration makes the range invalid even though both of its times are numeric.
    EXPECT_FALSE((media::TimeRange{Time(1, 1), Time(-1, 1)}).isValid());
}

}  // namespace
