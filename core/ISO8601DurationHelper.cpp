/*
 * Reads the time part of an ISO 8601 duration into hours, minutes and seconds, then gives it as a
 * number of seconds, a Norwegian text or a clock text. The three public methods share one reader
 * and differ only in how they combine its parts. Units are not carried over, so "PT90M" stays 90
 * minutes.
 */
#include "core/ISO8601DurationHelper.h"

#include <climits>
#include <string_view>
#include <vector>

namespace radio {

namespace {

struct Parts {
    long long hours = 0;
    long long minutes = 0;
    long long seconds = 0;
};

bool isNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The whole-number value of a run such as "1.5" (1), held at the largest
// 32-bit value as the platform's integer reading of a text is.
long long wholeNumber(std::string_view run) {
    long long v = 0;
    for (char c : run) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v cannot overflow however long the run is.
        if (v > INT_MAX) return INT_MAX;
    }
    return v;
}

Parts read(const std::optional<std::string>& text) {
    Parts p;
    std::string_view s = text ? std::string_view(*text) : std::string_view();
    auto t = s.find('T');
    // All before the first "T" is dropped, so "P1DT2H" reads as 2 hours; without a "T" the loop
    // never starts and all parts stay 0.
    s = t == std::string_view::npos ? std::string_view("T") : s.substr(t);
    while (s.size() > 1) {
        s.remove_prefix(1);  // the "T" or the previous unit letter
        std::size_t n = 0;
        while (n < s.size() && isNumberCharacter(s[n])) ++n;
        long long value = wholeNumber(s.substr(0, n));
        s.remove_prefix(n);
        // A number with no unit letter after it is ignored, as in "PT5".
        if (s.empty()) break;
        switch (s.front()) {
        case 'H': p.hours = value; break;
        case 'M': p.minutes = value; break;
        case 'S': p.seconds = value; break;
        default: break;
        }
    }
    return p;
}

std::string twoDigits(long long v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

}  // namespace

float ISO8601DurationHelper::parseISO8601Duration(const std::optional<std::string>& text) {
    Parts p = read(text);
    // "PT3M25S" gives 25 + 3 * 60 = 205.
    return static_cast<float>(p.seconds) + static_cast<float>(p.minutes) * 60.0f +
           static_cast<float>(p.hours) * 3600.0f;
}

std::string ISO8601DurationHelper::parseISO8601Time(const std::optional<std::string>& text) {
    Parts p = read(text);
    // Whole hours are spelled out: "PT2H" gives "2 timer", while "PT1H30M" goes on to the short
    // units.
    if (p.hours > 0 && p.minutes == 0 && p.seconds == 0)
        return p.hours == 1 ? "1 time" : std::to_string(p.hours) + " timer";
    std::vector<std::string> parts;
    if (p.hours > 0) parts.push_back(std::to_string(p.hours) + "t");
    if (p.minutes > 0) parts.push_back(std::to_string(p.minutes) + "min");
    // Seconds are also written when nothing else was, so a zero duration gives "0s" and not an
    // empty text.
    if (p.seconds > 0 || parts.empty()) parts.push_back(std::to_string(p.seconds) + "s");
    std::string out;
    for (auto& part : parts) out += (out.empty() ? "" : " ") + part;
    return out;
}

std::string ISO8601DurationHelper::parseISO8601TimeColonSeparated(const std::optional<std::string>& text) {
    Parts p = read(text);
    std::string mmss = twoDigits(p.minutes) + ":" + twoDigits(p.seconds);
    // Minutes may exceed 59: "PT90M" gives "90:00".
    return p.hours < 1 ? mmss : std::to_string(p.hours) + ":" + mmss;
}

}  // namespace radio
