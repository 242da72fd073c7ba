#pragma once

#include <compare>
#include <cstdint>

namespace media {

// A point or length on a media timeline: value / timescale seconds, exactly.
// Besides numeric times there are the invalid time (the default), the
// indefinite time (a live stream's duration) and the two infinities. Times
// that are not numeric have the timescale 0.
class Time {
public:
    constexpr Time() = default;  // invalid
    // A timescale of 0 or below gives the invalid time.
    constexpr Time(std::int64_t value, std::int32_t timescale)
        : value_(timescale > 0 ? value : 0), timescale_(timescale > 0 ? timescale : 0),
          kind_(timescale > 0 ? Kind::Numeric : Kind::Invalid) {}

    // Seconds at the preferred timescale, rounded to the nearest value; the
    // timescale halves until the value fits. Not a number gives the invalid
    // time, an infinite number the matching infinity.
    static Time withSeconds(double seconds, std::int32_t preferredTimescale);
    static constexpr Time zero() { return Time(0, 1); }
    static constexpr Time invalid() { return Time(); }
    static constexpr Time indefinite() { return Time(Kind::Indefinite); }
    static constexpr Time positiveInfinity() { return Time(Kind::PositiveInfinity); }
    static constexpr Time negativeInfinity() { return Time(Kind::NegativeInfinity); }

    constexpr std::int64_t value() const { return value_; }
    constexpr std::int32_t timescale() const { return timescale_; }
    constexpr bool isValid() const { return kind_ != Kind::Invalid; }
    constexpr bool isNumeric() const { return kind_ == Kind::Numeric; }
    constexpr bool isIndefinite() const { return kind_ == Kind::Indefinite; }
    constexpr bool isPositiveInfinity() const { return kind_ == Kind::PositiveInfinity; }
    constexpr bool isNegativeInfinity() const { return kind_ == Kind::NegativeInfinity; }

    // Not a number for the invalid and the indefinite time.
    double seconds() const;
    // The same time at another timescale, rounded to the nearest value.
    Time convertScale(std::int32_t timescale) const;

    // Exact where the result fits; a sum of times with different timescales
    // takes the larger timescale when their common one would not fit.
    Time operator+(const Time& other) const;
    Time operator-(const Time& other) const;

    // Numeric times by value; after them the indefinite time, positive
    // infinity and last the invalid time (negative infinity comes first).
    std::strong_ordering operator<=>(const Time& other) const;
    bool operator==(const Time& other) const { return (*this <=> other) == 0; }

private:
    enum class Kind : std::uint8_t { Invalid, Numeric, Indefinite, PositiveInfinity, NegativeInfinity };
    explicit constexpr Time(Kind kind) : kind_(kind) {}
    std::int64_t value_ = 0;
    std::int32_t timescale_ = 0;
    Kind kind_ = Kind::Invalid;
};

}  // namespace media
