/*
 * Converts the standard clocks' readings to fractional seconds; uptime() counts from an
 * unspecified start, so only differences mean anything.
 */
#include "base/SystemClock.h"

#include <chrono>

namespace base {

Date SystemClock::now() {
    using namespace std::chrono;
    return Date(duration<double>(system_clock::now().time_since_epoch()).count());
}

double SystemClock::uptime() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace base
