/*
 * Adds, subtracts, rescales and compares times in 128-bit integers, so intermediate products and
 * sums cannot overflow. Addition brings both sides to one timescale, subtraction adds the negated
 * operand, and comparison multiplies crosswise instead of converting. Infinite, indefinite and
 * invalid operands are sorted out before any arithmetic on values.
 */
#include "media/Time.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace media {

namespace {

int rank(const Time& t) {
    if (t.isNegativeInfinity()) return 0;
    if (t.isNumeric()) return 1;
    if (t.isIndefinite()) return 2;
    if (t.isPositiveInfinity()) return 3;
    return 4;
}

// value * to / from, rounded to nearest (half away from zero); false when it does not fit.
bool rescale(std::int64_t value, std::int32_t from, std::int32_t to, std::int64_t& out) {
    // Division truncates toward zero, so the remainder carries the sign of num. Taking -3 from
    // timescale 2 to 1 gives q = -1 and r = -1; 2 * 1 >= 2 then moves q to -2.
    __int128 num = static_cast<__int128>(value) * to;
    __int128 q = num / from;
    __int128 r = num % from;
    if (2 * (r < 0 ? -r : r) >= from) q += (num < 0 ? -1 : 1);
    if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min()) return false;
    out = static_cast<std::int64_t>(q);
    return true;
}

Time fromWide(__int128 value, std::int32_t timescale) {
    while (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min()) {
        // At timescale 1 there is no precision left to give up, so the overflow becomes the
        // infinity of its sign.
        if (timescale <= 1) return value > 0 ? Time::positiveInfinity() : Time::negativeInfinity();
        value /= 2;
        timescale /= 2;
    }
    return Time(static_cast<std::int64_t>(value), timescale);
}

}  // namespace

Time Time::withSeconds(double seconds, std::int32_t preferredTimescale) {
    if (std::isnan(seconds) || preferredTimescale <= 0) return invalid();
    if (std::isinf(seconds)) return seconds > 0 ? positiveInfinity() : negativeInfinity();
    std::int32_t ts = preferredTimescale;
    // The limit lies just below 2^63 (about 9.223e18), which keeps llround in range. Each pass
    // starts again from the original seconds, so halving piles up no rounding.
    while (std::fabs(seconds * ts) >= 9.2e18) {
        if (ts == 1) return seconds > 0 ? positiveInfinity() : negativeInfinity();
        ts /= 2;
    }
    return Time(std::llround(seconds * ts), ts);
}

double Time::seconds() const {
    switch (kind_) {
        case Kind::Numeric: return static_cast<double>(value_) / timescale_;
        case Kind::PositiveInfinity: return std::numeric_limits<double>::infinity();
        case Kind::NegativeInfinity: return -std::numeric_limits<double>::infinity();
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

Time Time::convertScale(std::int32_t timescale) const {
    if (!isNumeric()) return *this;
    if (timescale <= 0) return invalid();
    std::int64_t v = 0;
    if (!rescale(value_, timescale_, timescale, v)) return value_ > 0 ? positiveInfinity() : negativeInfinity();
    return Time(v, timescale);
}

Time Time::operator+(const Time& o) const {
    if (!isValid() || !o.isValid()) return invalid();
    if ((isPositiveInfinity() && o.isNegativeInfinity()) || (isNegativeInfinity() && o.isPositiveInfinity()))
        return invalid();
    // Tested before the indefinite case, so an infinity plus the indefinite time is infinite.
    if (isPositiveInfinity() || o.isPositiveInfinity()) return positiveInfinity();
    if (isNegativeInfinity() || o.isNegativeInfinity()) return negativeInfinity();
    if (isIndefinite() || o.isIndefinite()) return indefinite();
    if (timescale_ == o.timescale_) return fromWide(static_cast<__int128>(value_) + o.value_, timescale_);
    // Computed in 64 bits because the multiple can exceed 32. For 1/2 + 1/3 it is 6, and 3/6 + 2/6
    // gives 5/6.
    std::int64_t common = std::lcm(static_cast<std::int64_t>(timescale_), static_cast<std::int64_t>(o.timescale_));
    std::int32_t ts = common <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(common)
                                                                          : std::max(timescale_, o.timescale_);
    Time a = convertScale(ts), b = o.convertScale(ts);
    // A conversion that overflowed gave an infinity; the checks at the top settle that sum, so
    // this recurses only once.
    if (!a.isNumeric() || !b.isNumeric()) return a + b;
    return fromWide(static_cast<__int128>(a.value_) + b.value_, ts);
}

Time Time::operator-(const Time& o) const {
    // Invalid and indefinite operands stay as they are and the addition passes them on. An
    // infinity minus itself adds opposite infinities, hence invalid.
    Time negated = o;
    if (o.isNumeric())
        negated = fromWide(-static_cast<__int128>(o.value_), o.timescale_);  // the most negative value too
    else if (o.isPositiveInfinity())
        negated = negativeInfinity();
    else if (o.isNegativeInfinity())
        negated = positiveInfinity();
    return *this + negated;
}

std::strong_ordering Time::operator<=>(const Time& o) const {
    int ra = rank(*this), rb = rank(o);
    // Two times of the same non-numeric kind are equal, even two invalid ones.
    if (ra != rb || ra != 1) return ra <=> rb;
    // Timescales are positive here, so the order survives: 1/2 against 2/4 compares 4 with 4.
    __int128 a = static_cast<__int128>(value_) * o.timescale_;
    __int128 b = static_cast<__int128>(o.value_) * timescale_;
    return a < b ? std::strong_ordering::less : (a > b ? std::strong_ordering::greater : std::strong_ordering::equal);
}

}  // namespace media
