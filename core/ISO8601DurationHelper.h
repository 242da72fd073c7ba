#pragma once

#include <optional>
#include <string>

namespace radio {

// The second reader of ISO 8601 durations ("PT1H30M", "PT3M25S", "PT0S"):
// numbers may hold "." (their fraction is cut off) and the last of a
// repeated unit wins. An absent text reads as no duration.
struct ISO8601DurationHelper {
    static float parseISO8601Duration(const std::optional<std::string>& text);
    // Norwegian duration text: "1t 30min", "1 time", "2 timer", "0s".
    static std::string parseISO8601Time(const std::optional<std::string>& text);
    // Clock text: "03:05", "1:02:03".
    static std::string parseISO8601TimeColonSeparated(const std::optional<std::string>& text);
};

}  // namespace radio
