// XML property lists (the platform's plist format, version 1.0) through pugixml.
#include "base/Error.h"
#include "base/Value.h"

#include <pugixml.hpp>

#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

namespace base {

namespace {

const char* kB64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make a 24-bit number that is cut into four 6-bit indexes into kB64. Bytes 1, 2, 3
// give 0x010203, the indexes 0, 16, 8, 3 and the text "AQID".
std::string base64Encode(const Data& d) {
    std::string out;
    // Rounds up to whole groups of three: 4 bytes need 6 / 3 * 4 = 8 characters.
    out.reserve((d.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for fewer than two bytes.
    for (; i + 2 < d.size(); i += 3) {
        unsigned n = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += kB64[(n >> 6) & 63];
        out += kB64[n & 63];
    }
    // One byte left fills two characters, the second padded with four zero bits: byte 1 gives
    // "AQ==".
    if (i + 1 == d.size()) {
        unsigned n = d[i] << 16;
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == d.size()) {
        // Two bytes left fill three characters: 1, 2 give "AQI=".
        unsigned n = (d[i] << 16) | (d[i + 1] << 8);
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += kB64[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// Appends the decoded bytes to out, which may already hold some of them when a foreign character
// makes it return false. White space is skipped, reading ends at the first '=', and fewer than
// eight bits left over are dropped, so "AQ" reads like "AQ==".
bool base64Decode(std::string_view s, Data& out) {
    unsigned buf = 0;
    int bits = 0;
    for (char c : s) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') break;
        // The length of 64 leaves out the string's terminator, so a NUL in the input is refused
        // instead of being found at index 64.
        const char* p = std::char_traits<char>::find(kB64, 64, c);
        if (!p) return false;
        buf = (buf << 6) | static_cast<unsigned>(p - kB64);
        bits += 6;
        if (bits >= 8) {
            // After "AQ" buf is 16 and bits is 12; bits drops to 4 and 16 >> 4 gives byte 1. Bits
            // already written out stay in buf above these and are masked off or shifted out at the
            // top.
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buf >> bits) & 0xff));
        }
    }
    return true;
}

// Dates are written in whole seconds as "2026-12-02T11:00:00Z", for years
// -9999 to 9999; later or earlier dates have no property-list form.
constexpr long long kLargestYear = 9999;

// Rounds towards minus infinity where plain division rounds towards zero: second -1 divided by
// 86400 gives day -1, not day 0. b must not be zero.
long long floorDivide(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a civil date, proleptic Gregorian (H. Hinnant's algorithm).
long long daysFromCivil(long long y, long long m, long long d) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before.
    y -= m <= 2;
    const long long era = floorDivide(y, 400);
    const long long yoe = y - era * 400;
    // The day within the March-based year, from 0 for 1 March. 1 January gives (153 * 10 + 2) / 5
    // + 0 = 306, the days from March to December.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 moves day 0 from 1 March of year 0 to 1 January 1970.
    // That date has era 4, yoe 369 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, going through the same era, year and day of the March-based
// calendar.
void civilFromDays(long long z, long long& y, long long& m, long long& d) {
    z += 719468;
    const long long era = floorDivide(z, 146097);
    const long long doe = z - era * 146097;
    // The divisions take out the leap days passed so far, so that dividing by 365 gives 0 to 399
    // even on the last day of a leap year.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The month counted from March as 0. Day 306 gives 1532 / 153 = 10, which the next lines turn
    // into day 1 of month 1, and the year goes up by one again.
    const long long mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

// A fraction of a second is rounded down, also before 1970: -0.5 becomes second -1, written as
// 1969-12-31T23:59:59Z.
std::optional<std::string> formatPlistDate(Date date) {
    const double t = std::floor(date.timeIntervalSince1970());
    const double first = double(daysFromCivil(-kLargestYear, 1, 1)) * 86400;
    const double end = double(daysFromCivil(kLargestYear + 1, 1, 1)) * 86400;
    if (!(t >= first && t < end)) return std::nullopt;  // not finite, or beyond the years written
    // The range check has to come first: converting a double that does not fit is undefined.
    const auto seconds = static_cast<long long>(t);
    const long long days = floorDivide(seconds, 86400);
    // From 0 to 86399 even for negative times, because days was rounded down.
    const long long inDay = seconds - days * 86400;
    long long y, m, d;
    civilFromDays(days, y, m, d);
    char buf[96];
    // The sign is written apart because %04d counts it in the width: year -5 becomes "-0005", not
    // "-005".
    std::snprintf(buf, sizeof buf, "%s%04d-%02d-%02dT%02d:%02d:%02dZ", y < 0 ? "-" : "", int(y < 0 ? -y : y), int(m),
                  int(d), int(inDay / 3600), int(inDay / 60 % 60), int(inDay % 60));
    return std::string(buf);
}

// Reads the digits of one field; false when there are none or too many.
bool readField(std::string_view& s, std::size_t maxDigits, long long& out) {
    // Counts one digit past the limit, so that "123" in a two-digit field is refused as a whole
    // instead of being read as 12 with a 3 left over.
    std::size_t n = 0;
    while (n < s.size() && n < maxDigits + 1 && s[n] >= '0' && s[n] <= '9') ++n;
    if (n == 0 || n > maxDigits) return false;
    std::from_chars(s.data(), s.data() + n, out);
    s.remove_prefix(n);
    return true;
}

bool readSeparator(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// Accepts just the form that formatPlistDate writes, with white space around it and shorter fields
// allowed; a fraction or a zone other than Z fails. out is set only on success.
bool parsePlistDate(std::string_view s, Date& out) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    long long y, mo, d, h, mi, se;
    if (!readField(s, 4, y) || !readSeparator(s, '-') || !readField(s, 2, mo) || !readSeparator(s, '-') ||
        !readField(s, 2, d) || !readSeparator(s, 'T') || !readField(s, 2, h) || !readSeparator(s, ':') ||
        !readField(s, 2, mi) || !readSeparator(s, ':') || !readField(s, 2, se) || !readSeparator(s, 'Z') || !s.empty())
        return false;
    if (negative) y = -y;
    // Second 60 is let through for leap seconds and runs over into the next minute: 23:59:60
    // becomes midnight of the next day.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || se > 60) return false;
    out = Date(double(daysFromCivil(y, mo, d)) * 86400 + double(h * 3600 + mi * 60 + se));
    return true;
}

// Turns one element into a Value, calling itself for the contents of dict and array. On failure
// err says why and out is left alone. The root has depth 0, and the limit keeps deeply nested
// input from using up the stack.
bool readNode(const pugi::xml_node& node, Value& out, int depth, std::string& err) {
    if (depth > 512) {
        err = "property list nested too deeply";
        return false;
    }
    std::string name = node.name();
    if (name == "dict") {
        Value dict = Value::dictionary();
        for (auto child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) != "key") {
                err = "property list dictionary without a key";
                return false;
            }
            std::string key = child.text().get();
            auto valueNode = child.next_sibling();
            while (valueNode && valueNode.type() != pugi::node_element) valueNode = valueNode.next_sibling();
            if (!valueNode) {
                err = "property list key without a value";
                return false;
            }
            Value v;
            if (!readNode(valueNode, v, depth + 1, err)) return false;
            dict.set(key, std::move(v));
            // The value was read together with its key, so the loop must go on after it; otherwise
            // it would be taken for the next key.
            child = valueNode;
        }
        out = dict;
        return true;
    }
    if (name == "array") {
        Value arr = Value::array();
        for (auto child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            Value v;
            if (!readNode(child, v, depth + 1, err)) return false;
            arr.append(std::move(v));
        }
        out = arr;
        return true;
    }
    // An element without text gives an empty string here, so an empty string element is valid
    // while an empty integer or real fails below.
    std::string text = node.text().get();
    if (name == "string") {
        out = Value(text);
        return true;
    }
    if (name == "integer") {
        long long n = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), n);
        // The number must fill the whole text: "12a", " 12" and "+12" fail, as does a value too
        // large for long long.
        if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
            err = "property list integer is not a number";
            return false;
        }
        out = Value(n);
        return true;
    }
    if (name == "real") {
        char* end = nullptr;
        double d = std::strtod(text.c_str(), &end);
        // For an empty text strtod reads nothing and end already points at the terminator, so that
        // case needs a test of its own.
        if (text.empty() || *end != '\0') {
            err = "property list real is not a number";
            return false;
        }
        out = Value(d);
        return true;
    }
    if (name == "true" || name == "false") {
        out = Value(name == "true");
        return true;
    }
    if (name == "date") {
        Date d;
        if (!parsePlistDate(text, d)) {
            err = "property list date is not readable";
            return false;
        }
        out = Value(d);
        return true;
    }
    if (name == "data") {
        Data d;
        if (!base64Decode(text, d)) {
            err = "property list data is not base64";
            return false;
        }
        out = Value(std::move(d));
        return true;
    }
    err = "unknown property list element <" + name + ">";
    return false;
}

// XML 1.0 has no form for a NUL character, not even a reference: a text
// or key holding one has no property-list form.
bool holdsNoNul(const std::string& s) { return s.find('\0') == std::string::npos; }

// Appends v below parent as it goes. After a false return the tree is half written, so the caller
// has to discard the document.
bool writeNode(pugi::xml_node parent, const Value& v) {
    switch (v.type()) {
    case Value::Type::Dictionary: {
        auto dict = parent.append_child("dict");
        for (auto& [k, e] : *v.dictionaryRef()) {
            // An absent entry is left out together with its key. In an array it would shift the
            // later elements, and there it reaches the default case and fails the whole list.
            if (e.isAbsent()) continue;
            // The text is passed on as a C string, which would be cut at the NUL.
            if (!holdsNoNul(k)) return false;
            dict.append_child("key").text().set(k.c_str());
            if (!writeNode(dict, e)) return false;
        }
        return true;
    }
    case Value::Type::Array: {
        auto arr = parent.append_child("array");
        for (auto& e : *v.arrayRef())
            if (!writeNode(arr, e)) return false;
        return true;
    }
    case Value::Type::String:
        if (!holdsNoNul(*v.string())) return false;
        parent.append_child("string").text().set(v.string()->c_str());
        return true;
    case Value::Type::Integer:
        parent.append_child("integer").text().set(std::to_string(*v.integer()).c_str());
        return true;
    case Value::Type::Double: {
        char buf[64];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, so 0.1 stays "0.1".
        auto r = std::to_chars(buf, buf + sizeof buf, *v.number());
        parent.append_child("real").text().set(std::string(buf, r.ptr).c_str());
        return true;
    }
    case Value::Type::Bool: parent.append_child(*v.boolean() ? "true" : "false"); return true;
    case Value::Type::Date: {
        auto text = formatPlistDate(*v.date());
        if (!text) return false;
        parent.append_child("date").text().set(text->c_str());
        return true;
    }
    case Value::Type::Data: parent.append_child("data").text().set(base64Encode(*v.data()).c_str()); return true;
    default: return false;  // null markers, objects and absent values have no plist form
    }
}

}  // namespace

Value::ParseResult Value::parsePropertyList(std::string_view xml) {
    pugi::xml_document doc;
    // The added flag keeps text of white space alone when it is its element's single child, so a
    // string of one space survives the reading.
    auto res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!res) return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, std::string("property list is not XML: ") + res.description())};
    auto plist = doc.child("plist");
    if (!plist) return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, "property list has no <plist> element")};
    // The first element under plist is the root; text before it is skipped and later elements are
    // not read.
    auto root = plist.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root) return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, "property list is empty")};
    Value out;
    std::string err;
    if (!readNode(root, out, 0, err)) return {Value(), Error::make(Error::kReadingErrorDomain, Error::kUnreadableDataCode, err)};
    return {out, nullptr};
}

// Builds the whole tree before printing it, so a value without a property-list form gives nullopt
// and no partial text.
std::optional<std::string> Value::toPropertyList() const {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    if (!writeNode(plist, *this)) return std::nullopt;
    std::ostringstream os;
    doc.save(os, "\t", pugi::format_default, pugi::encoding_utf8);
    // A reader turns a bare carriage return (and CR LF) into a line feed, as
    // XML asks; a character reference comes back as written. The writer
    // itself ends lines with a bare line feed, so every carriage return in
    // its output is one of a text or key.
    std::string xml = os.str();
    std::string out;
    out.reserve(xml.size());
    for (char c : xml) {
        if (c == '\r')
            out += "&#13;";
        else
            out += c;
    }
    return out;
}

}  // namespace base
