/*
 * Reads date and duration texts leniently and writes durations as short texts. The two readers cut
 * the text down with string views and leave the digits to leadingNumber and wholeNumber, which
 * answer 0 rather than an error when no digits are found. Nothing is kept between calls.
 */
#include "core/YoxFormat.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <string_view>
#include <vector>

namespace radio {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The floating-point number at the start of a text (after blanks), read as
// far as it goes: "1463040000000)/" gives 1463040000000; no number gives 0.
double leadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Digits on both sides of the point count together, so ".5" and "5." are numbers while "-" and
    // "." give 0.
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // The exponent is taken only when a digit follows it: "12e+" stays 12, because i moves on
        // only after a digit is seen at j.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    std::string_view number = s.substr(start, i - start);
    // from_chars accepts a minus sign but rejects a plus.
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    return result.ec == std::errc() ? value : 0;
}

// The whole-number value of a run of digits, held at the largest 32-bit
// value as the platform's integer reading of a text is.
long long wholeNumber(std::string_view digits) {
    long long v = 0;
    for (char c : digits) {
        if (!isDigit(c)) break;
        v = v * 10 + (c - '0');
        // Returning at the limit also keeps v from overflowing on a long run of digits.
        if (v > INT_MAX) return INT_MAX;
    }
    return v;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (auto& p : parts) {
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

}  // namespace

base::Date YoxFormat::dateWithJsonDate(const std::optional<std::string>& text) {
    if (!text) return base::Date(0);
    std::string_view s = *text;
    // "/Date(1463040000000+0200)/" ends up as "1463040000000", or 1463040000 s. A zone with a
    // minus survives this cut, but leadingNumber stops at its sign.
    s = s.substr(0, s.find('+'));
    auto open = s.find('(');
    if (open == std::string_view::npos) return base::Date(0);
    s.remove_prefix(open + 1);
    s = s.substr(0, s.find('('));
    return base::Date(leadingNumber(s) / 1000.0);
}

double YoxFormat::parseISO8601Duration(const std::optional<std::string>& text) {
    if (!text) return 0;
    auto t = text->find('T');
    if (t == std::string::npos) return 0;
    std::string_view s = std::string_view(*text).substr(t);
    long long hours = 0, minutes = 0, seconds = 0;
    bool secondsTaken = false;
    // Each round drops one letter and reads the digits up to the next: "T1H30M30S" gives 1, 30 and
    // 30, so 3600 + 1800 + 30 = 5430. Digits with no unit after them are dropped.
    while (s.size() > 1) {
        s.remove_prefix(1);  // the "T" or the previous unit letter
        std::size_t n = 0;
        while (n < s.size() && isDigit(s[n])) ++n;
        long long value = wholeNumber(s.substr(0, n));
        s.remove_prefix(n);
        if (s.empty()) break;
        char unit = s.front();
        if (unit == 'H') {
            hours = value;
        } else if (unit == 'M') {
            minutes = value;
        } else if ((unit == 'S' || unit == '.') && !secondsTaken) {
            // In "T1.5S" the point takes the 1 as seconds, and the flag keeps the 5 before the "S"
            // from replacing it.
            seconds = value;
            secondsTaken = true;
        }
    }
    return static_cast<double>(seconds + 60 * minutes + 3600 * hours);
}

std::string YoxFormat::durationStringWithSeconds(long long seconds) {
    long long rest = seconds % 86400;
    long long hours = rest / 3600;
    long long minutes = (rest % 3600) / 60;
    long long secs = rest % 60;
    if (hours >= 1 && minutes == 0 && secs == 0)
        return hours == 1 ? "1 time" : std::to_string(hours) + " timer";
    std::vector<std::string> parts;
    if (hours >= 1) parts.push_back(std::to_string(hours) + "t");
    if (minutes >= 1) parts.push_back(std::to_string(minutes) + "min");
    // Zero seconds are written only when there is no other part, so 0 and 86400 both give "0s".
    if (secs > 0 || parts.empty()) parts.push_back(std::to_string(secs) + "s");
    return joined(parts);
}

}  // namespace radio
