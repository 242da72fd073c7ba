#pragma once

#include "base/Date.h"

#include <optional>
#include <string>

namespace radio {

// The web service's JSON dates and ISO 8601 durations, and duration texts.
struct YoxFormat {
    // "/Date(1463040000000+0200)/": milliseconds since 1970 after the "(",
    // the zone ignored. An absent text, or one without "(", gives 1970.
    static base::Date dateWithJsonDate(const std::optional<std::string>& text);
    // "PT1H30M30S" in seconds, from the "T" on; whole units only (PT1.5S is
    // 1); 0 for an absent text or one without a time part.
    static double parseISO8601Duration(const std::optional<std::string>& text);
    // "1t 30min", "2 timer", "45s"; whole days are dropped.
    static std::string durationStringWithSeconds(long long seconds);
};

}  // namespace radio
