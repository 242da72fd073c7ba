/*
 * Parses absolute URLs by hand and normalises them. parseParts() checks and splits a text,
 * Parts::text() writes the pieces back in one standard form, and a URL keeps only that text. The
 * accessors therefore parse it again at each call, and equality compares normalised texts.
 * resolving() and fileURLWithPath() build a text and pass it through parse() like any other input.
 */
#include "net/URL.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace net {

namespace {

// The parts of an absolute URL, as they are written (still escaped).
struct Parts {
    std::string scheme;  // lower case
    std::string userInfo;
    bool hasUserInfo = false;
    std::string host;
    std::string port;  // digits, or empty
    std::string path;
    std::string query;
    bool hasQuery = false;
    std::string fragment;
    bool hasFragment = false;

    bool isFile() const { return scheme == "file"; }

    std::string text() const {
        std::string out = scheme + "://";
        if (hasUserInfo) out += userInfo + "@";
        out += host;
        if (!port.empty()) out += ":" + port;
        out += path;
        if (hasQuery) out += "?" + query;
        if (hasFragment) out += "#" + fragment;
        return out;
    }
};

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The scheme's length when the text starts with one and its ':' (a letter,
// then letters, digits, '+', '-' or '.'), else 0.
std::size_t schemeLength(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return 0;
    std::size_t i = 1;
    while (i < text.size() && (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    // Without the ':' the text is a relative reference, and so is one whose leading name runs past
    // 40 characters.
    return i < text.size() && text[i] == ':' && i <= 40 ? i : 0;
}

// Spaces and control characters are never part of a URL.
bool hasJunk(std::string_view text) {
    // Read as unsigned, because a byte of 0x80 or more would be negative as a signed char and
    // count as junk. Such bytes pass here.
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

// Removes "." and ".." segments (RFC 3986, 5.2.4).
std::string removeDotSegments(std::string_view in) {
    // Each round takes one segment with its leading slash. "/a/b/../c" first moves "/a" and "/b"
    // to the output; "/../" then shrinks to "/" and erases "/b", and "/c" follows, giving "/a/c".
    std::string out;
    while (!in.empty()) {
        if (in.substr(0, 3) == "../") {
            in.remove_prefix(3);
        } else if (in.substr(0, 2) == "./") {
            in.remove_prefix(2);
        } else if (in.substr(0, 3) == "/./") {
            in.remove_prefix(2);
        } else if (in == "/.") {
            in = "/";
        } else if (in.substr(0, 4) == "/../" || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            const auto slash = out.rfind('/');
            // With nothing left to erase the output stays empty, so "/../x" gives "/x" and cannot
            // climb above the root.
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            const std::size_t next = in.find('/', 1);
            const std::size_t take = next == std::string_view::npos ? in.size() : next;
            out.append(in.substr(0, take));
            in.remove_prefix(take);
        }
    }
    return out;
}

// Splits "path?query#fragment" into the parts.
void splitTail(std::string_view tail, Parts& p) {
    // The fragment is cut off first, since a '?' after the '#' belongs to it: "a?b#c?d" has the
    // query "b" and the fragment "c?d". Flags are only ever set here, so the parts passed in must
    // start without a query or fragment.
    if (auto hash = tail.find('#'); hash != std::string_view::npos) {
        p.hasFragment = true;
        p.fragment = std::string(tail.substr(hash + 1));
        tail = tail.substr(0, hash);
    }
    if (auto question = tail.find('?'); question != std::string_view::npos) {
        p.hasQuery = true;
        p.query = std::string(tail.substr(question + 1));
        tail = tail.substr(0, question);
    }
    p.path = std::string(tail);
}

bool validHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        // An IPv6 address: hexadecimal digits, ':' and '.' between brackets.
        if (host.size() < 4 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!(isDigit(c) || (lower(c) >= 'a' && lower(c) <= 'f') || c == ':' || c == '.')) return false;
        return true;
    }
    for (char c : host)
        if (std::string_view(" \r\n\t/:#?!@{}[]\\$'\"^`*<>=;,+&()%").find(c) != std::string_view::npos) return false;
    return true;
}

// An absolute URL, or none. Between one and three slashes may follow the
// scheme; a file URL names no host but "localhost" or "127.0.0.1".
std::optional<Parts> parseParts(std::string_view text) {
    if (text.empty() || hasJunk(text)) return std::nullopt;
    const std::size_t schemeSize = schemeLength(text);
    if (schemeSize == 0) return std::nullopt;
    Parts p;
    for (char c : text.substr(0, schemeSize)) p.scheme.push_back(lower(c));
    std::string_view rest = text.substr(schemeSize + 1);
    if (p.isFile()) {
        if (rest.substr(0, 2) == "//") {
            rest.remove_prefix(2);
            if (!rest.empty() && rest.front() != '/') {
                // Nine characters are the host name alone; the slash after it stays as the start
                // of the path.
                if (rest.substr(0, 10) == "localhost/") rest.remove_prefix(9);
                else if (rest.substr(0, 10) == "127.0.0.1/") rest.remove_prefix(9);
                else return std::nullopt;
            }
        }
        splitTail(rest, p);
        if (p.path.empty() || p.path.front() != '/') p.path.insert(p.path.begin(), '/');
        p.path = removeDotSegments(p.path);
        return p;
    }
    std::size_t slashes = 0;
    while (slashes < rest.size() && rest[slashes] == '/') ++slashes;
    if (slashes < 1 || slashes > 3) return std::nullopt;
    rest.remove_prefix(slashes);
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    const std::string_view tail = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    // The last '@' splits, so any earlier one stays in the user info.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        p.hasUserInfo = true;
        p.userInfo = std::string(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    // The colons inside an IPv6 address are not the port's. For "[::1]:8080" the search starts at
    // the bracket, index 4, and finds the colon at 5. An opening bracket that is never closed
    // refuses the URL.
    const std::size_t close = !authority.empty() && authority.front() == '[' ? authority.find(']') : 0;
    if (close == std::string_view::npos) return std::nullopt;
    if (auto colon = authority.find(':', close); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        const std::string_view port = authority.substr(colon + 1);
        if (!port.empty()) {
            unsigned value = 0;
            auto [ptr, error] = std::from_chars(port.data(), port.data() + port.size(), value);
            // from_chars stops at the first character that is no digit, so the end pointer must be
            // checked too: "80a" is refused, as is 65536. Writing the number back drops leading
            // zeros ("0080" becomes "80"), and a bare ':' leaves no port.
            if (error != std::errc() || ptr != port.data() + port.size() || !isDigit(port.front()) || value > 0xffff)
                return std::nullopt;
            p.port = std::to_string(value);
        }
    }
    if (!validHost(host)) return std::nullopt;
    // Only the scheme is lowered; the host keeps its case, so URLs that differ in it compare
    // unequal.
    p.host = std::string(host);
    splitTail(tail, p);
    p.path = p.path.empty() ? "/" : removeDotSegments(p.path);
    return p;
}

int hexValue(char c) {
    if (isDigit(c)) return c - '0';
    c = lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A '%' without two hexadecimal digits after it stays as it is. The text is decoded once, so
// "%2541" gives "%41" and not "A".
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

}  // namespace

std::optional<URL> URL::parse(const std::string& text) {
    auto parts = parseParts(text);
    if (!parts) return std::nullopt;
    return URL(parts->text());
}

std::optional<URL> URL::fileURLWithPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    // Everything that would end the path or read as an escape is escaped,
    // as are spaces, control characters and bytes beyond ASCII.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string escaped;
    for (unsigned char c : path) {
        // In UTF-8 "é" becomes "%c3%a9". The '%' has to be escaped as well, or a file named "a%41"
        // would come back from filePath() as "aA".
        if (c <= 0x20 || c >= 0x7f || c == '%' || c == '?' || c == '#') {
            escaped.push_back('%');
            escaped.push_back(kHex[c >> 4]);
            escaped.push_back(kHex[c & 15]);
        } else {
            escaped.push_back(static_cast<char>(c));
        }
    }
    return parse("file://" + escaped);
}

std::optional<URL> URL::resolving(const std::string& reference) const {
    auto base = parseParts(text_);
    if (!base) return std::nullopt;
    // The base plays no part once there is a scheme. "part:1.ts" counts as one with the scheme
    // "part", and parse() refuses it because no slash follows.
    if (schemeLength(reference) > 0) return parse(reference);
    if (reference.rfind("//", 0) == 0) {
        std::string text = base->scheme;
        text += ':';
        text += reference;
        return parse(text);
    }
    // A relative reference (RFC 3986, 5.2.2); the URL made is read again,
    // which refuses what the reference should not hold.
    Parts target = *base;
    Parts tail;
    splitTail(reference, tail);
    // Without a path or a query the base keeps both its own, so "#x" changes the fragment alone
    // and an empty reference just drops it.
    if (tail.path.empty()) {
        if (tail.hasQuery) {
            target.hasQuery = true;
            target.query = tail.query;
        }
    } else {
        if (tail.path.front() == '/') {
            target.path = removeDotSegments(tail.path);
        } else {
            // Merged with the base's path up to its last slash.
            const auto slash = base->path.rfind('/');
            // For the base path "/a/b/list.m3u8" and "../c.ts" this joins "/a/b/../c.ts", which
            // becomes "/a/c.ts".
            target.path = removeDotSegments(base->path.substr(0, slash == std::string::npos ? 0 : slash + 1) + tail.path);
        }
        // Once the reference has a path, the base's query is dropped even when the reference
        // brings none.
        target.hasQuery = tail.hasQuery;
        target.query = tail.query;
    }
    target.hasFragment = tail.hasFragment;
    target.fragment = tail.fragment;
    return parse(target.text());
}

std::string URL::part(Part which, bool decode) const {
    auto parts = parseParts(text_);
    if (!parts) return {};
    std::string out;
    switch (which) {
    case kScheme: out = parts->scheme; break;
    case kHost: out = parts->host; break;
    case kPath: out = parts->path; break;
    case kQuery: out = parts->query; break;
    }
    return decode ? percentDecoded(out) : out;
}

std::string URL::scheme() const { return part(kScheme, false); }
std::string URL::host() const { return part(kHost, false); }
std::string URL::path() const { return part(kPath, false); }
std::string URL::query() const { return part(kQuery, false); }

// The one accessor that unescapes, because a file system needs the real name: "/a%20b" gives "/a
// b".
std::string URL::filePath() const {
    if (!isFileURL()) return {};
    return part(kPath, true);
}

}  // namespace net
