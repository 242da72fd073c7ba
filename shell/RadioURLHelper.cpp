#include "shell/RadioURLHelper.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace radio {

namespace {

// Every piece between separators, empty ones included ("a//b/" gives a,
// "", b and "").
std::vector<std::string> piecesOf(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string withoutEvery(std::string text, const std::string& part) {
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
    return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits and nothing else, as a number; none when empty or beyond 64 bits.
std::optional<long long> wholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!isDigit(c)) return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The C notation of a number: an optional sign, digits with an optional
// "." part (or a "." part alone), an optional exponent. No spaces, no hex,
// no "inf" or "nan".
bool isDecimalNotation(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < text.size() && isDigit(text[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

// The seconds of a unit group; none for another unit, a missing or
// unreadable number, or more seconds than 64 bits hold.
std::optional<long long> unitSeconds(const std::string& group) {
    if (group.empty()) return std::nullopt;
    const auto number = wholeNumber(group.substr(0, group.size() - 1));
    if (!number) return std::nullopt;
    long long factor = 0;
    switch (group.back()) {
    case 'h': factor = 3600; break;
    case 'm': factor = 60; break;
    case 's': factor = 1; break;
    default: return std::nullopt;
    }
    if (*number > std::numeric_limits<long long>::max() / factor) return std::nullopt;
    return *number * factor;
}

}  // namespace

std::shared_ptr<RadioURLObject> RadioURLHelper::radioURLObjectForURLStringWithUrlstring(const std::string& urlString) {
    auto object = std::make_shared<RadioURLObject>();
    const auto pieces = piecesOf(urlString, '/');
    if (urlString.find("direkte") != std::string::npos) {
        // Whatever follows the channel stays with it: a live page has no start time.
        object->setMediaId(pieces.back());
        object->setIsLive(true);
        return object;
    }
    if (pieces.size() >= 2) object->setMediaId(pieces[pieces.size() - 2]);
    const auto fragments = piecesOf(urlString, '#');
    if (fragments.size() >= 2)
        object->setPosition(secondsFromTimeStampWithTimeStamp(withoutEvery(fragments.back(), "t=")));
    return object;
}

long long RadioURLHelper::secondsFromTimeStampWithTimeStamp(const std::string& timeStamp) {
    // The first match of (\d+h)?(\d+m)?(\d+s)?, which always starts at the
    // beginning: each group is taken when its digits are followed by its
    // unit, else skipped. Greedy digits never need to give any back, since
    // a unit can only follow the last of them.
    long long total = 0;
    std::size_t at = 0;
    for (char unit : {'h', 'm', 's'}) {
        std::size_t end = at;
        while (end < timeStamp.size() && isDigit(timeStamp[end])) ++end;
        if (end == at || end >= timeStamp.size() || timeStamp[end] != unit) continue;
        const auto seconds = unitSeconds(timeStamp.substr(at, end + 1 - at));
        if (!seconds || total > std::numeric_limits<long long>::max() - *seconds) return 0;  // too large
        total += *seconds;
        at = end + 1;
    }
    return total;
}

long long RadioURLHelper::secondsFromTimeUnitWithTimeUnit(const std::string& timeUnit) {
    return unitSeconds(timeUnit).value_or(0);
}

double RadioURLHelper::progressFromURLWithParameterWithUrl(const std::string& url) {
    const std::string text = piecesOf(url, '=').back();
    if (!isDecimalNotation(text)) return 0;
    // from_chars reads the C notation whatever the process locale; it takes
    // no "+".
    const std::size_t skip = text[0] == '+' ? 1 : 0;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + skip, text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
    return value;
}

}  // namespace radio
