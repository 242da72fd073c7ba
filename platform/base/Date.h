#pragma once

#include <compare>

namespace base {

// A point in time: seconds since 1 January 1970 UTC, as a double.
class Date {
public:
    constexpr Date() = default;
    constexpr explicit Date(double secondsSince1970) : t_(secondsSince1970) {}

    // The run loop's clock (virtual in tests). The only clock of the system.
    static Date now();
    static constexpr Date distantPast() { return Date(-62135769600.0); }
    static constexpr Date distantFuture() { return Date(64092211200.0); }

    constexpr double timeIntervalSince1970() const { return t_; }
    constexpr double timeIntervalSince(Date other) const { return t_ - other.t_; }
    double timeIntervalSinceNow() const { return t_ - now().t_; }
    constexpr Date addingTimeInterval(double seconds) const { return Date(t_ + seconds); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    double t_ = 0;
};

}  // namespace base
