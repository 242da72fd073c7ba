/*
 * Turns the text of an HLS playlist into a list of variants or of segments, or into an error.
 * parse splits the text into trimmed lines, requires #EXTM3U on the first one that isn't empty,
 * then walks the rest once. A tag that describes an entry is held as pending state until the next
 * URI line completes it, and the checks after the loop settle the kind and refuse mixed or
 * unfinished input. The small readers return nullopt for text they can't read, which parse turns
 * into an error or ignores, depending on the tag.
 */
#include "media/HLSPlaylist.h"

#include "media/MediaError.h"

#include "net/URL.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace media {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// substr clamps to the end of s, so a text shorter than the prefix just compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::optional<long long> readInteger(std::string_view s) {
    s = trim(s);
    long long n = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars stops at the first character it can't use, so r.ptr has to reach the end: "12"
    // gives 12, while "12x", "-1" and a number too large for long long give nullopt.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || n < 0) return std::nullopt;
    return n;
}

std::optional<double> readDecimal(std::string_view s) {
    s = trim(s);
    double d = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    // from_chars also reads "inf" and "nan"; either one would carry into every sum of durations.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(d) || d < 0) return std::nullopt;
    return d;
}

// An attribute list: NAME=value pairs split by commas; quoted values keep
// their commas and lose their quotes.
std::optional<std::map<std::string, std::string>> readAttributes(std::string_view s) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == ',')) ++i;
        if (i >= s.size()) break;
        auto eq = s.find('=', i);
        if (eq == std::string_view::npos) return std::nullopt;
        std::string name(trim(s.substr(i, eq - i)));
        i = eq + 1;
        std::string value;
        // A comma inside quotes belongs to the value: CODECS="a,b",BANDWIDTH=5 gives a,b and 5. A
        // quote that never closes fails the whole list.
        if (i < s.size() && s[i] == '"') {
            auto close = s.find('"', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            value = std::string(s.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            auto comma = s.find(',', i);
            value = std::string(trim(s.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i)));
            i = comma == std::string_view::npos ? s.size() : comma;
        }
        // A repeated name keeps its last value.
        out[name] = value;
    }
    return out;
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, which puts the leap day at its end, so January and February
    // belong to the year before.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. Taking off 399 makes the division round down for
    // negative years, which keeps yoe within 0 to 399.
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0 here, and (153 * month + 2) / 5 gives the days before a month: 0 for March,
    // 31 for April, 61 for May.
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves day 0 to 1970-01-01: that date has era 4, yoe 369, doy 306 and doe 135080, and
    // 4 * 146097 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// "2026-12-02T11:00:00.000Z", "...+01:00" or "...+0100".
std::optional<base::Date> readDate(std::string_view s) {
    s = trim(s);
    int y, mo, d, h, mi;
    double sec;
    auto num = [&](std::size_t at, std::size_t len, int& out) {
        if (at + len > s.size()) return false;
        auto r = std::from_chars(s.data() + at, s.data() + at + len, out);
        return r.ec == std::errc() && r.ptr == s.data() + at + len;
    };
    // The length is tested first because the fixed positions after it are read without further
    // checks.
    if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't') || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    if (!num(0, 4, y) || !num(5, 2, mo) || !num(8, 2, d) || !num(11, 2, h) || !num(14, 2, mi)) return std::nullopt;
    std::size_t i = 17;
    std::size_t secEnd = i;
    while (secEnd < s.size() && (std::isdigit(static_cast<unsigned char>(s[secEnd])) || s[secEnd] == '.')) ++secEnd;
    auto r = std::from_chars(s.data() + i, s.data() + secEnd, sec);
    if (r.ec != std::errc() || r.ptr != s.data() + secEnd) return std::nullopt;
    double offset = 0;
    std::string_view zone = s.substr(secEnd);
    if (zone == "Z" || zone == "z") {
        offset = 0;
    } else if (!zone.empty() && (zone[0] == '+' || zone[0] == '-')) {
        int zh = 0, zm = 0;
        std::string digits;
        for (char c : zone.substr(1))
            if (c != ':') digits += c;
        if (digits.size() != 4) return std::nullopt;
        if (std::from_chars(digits.data(), digits.data() + 2, zh).ec != std::errc() ||
            std::from_chars(digits.data() + 2, digits.data() + 4, zm).ec != std::errc())
            return std::nullopt;
        // The offset is subtracted below to get UTC: 12:00:00+01:00 has an offset of 3600 and
        // becomes 11:00:00.
        offset = (zh * 3600 + zm * 60) * (zone[0] == '+' ? 1 : -1);
    } else {
        // A time without a zone names no single instant, so it is refused.
        return std::nullopt;
    }
    // Seconds from 60 to just under 61 are let through for leap seconds.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec >= 61) return std::nullopt;
    double t = static_cast<double>(daysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d))) * 86400 +
               h * 3600 + mi * 60 + sec - offset;
    return base::Date(t);
}

base::ErrorPtr malformed(const std::string& why) {
    return MediaError::make(MediaError::MalformedPlaylist, "The playlist is malformed: " + why + ".");
}

}  // namespace

// Everything read is gathered in p, which is handed out only after the last check. Each early
// return carries an error and no playlist, so a caller never sees a half-read one.
HLSPlaylist::ParseResult HLSPlaylist::parse(std::string_view text, const std::string& baseURL) {
    // A UTF-8 byte order mark would otherwise stay in front of the first line and make it differ
    // from #EXTM3U.
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    auto base = net::URL::parse(baseURL);
    auto resolve = [&](std::string_view uri) -> std::optional<std::string> {
        std::string u(uri);
        if (base) {
            auto r = base->resolving(u);
            if (r) return r->absoluteString();
            return std::nullopt;
        }
        auto r = net::URL::parse(u);
        if (r) return r->absoluteString();
        return std::nullopt;
    };

    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    // With <=, an empty text or one that ends in a newline gives a last empty line, which is
    // skipped later. Trimming also removes the \r of CRLF line ends.
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        auto line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        lines.push_back(trim(line));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    std::size_t first = 0;
    while (first < lines.size() && lines[first].empty()) ++first;
    // This is NotMedia rather than MalformedPlaylist, so a caller can tell another kind of
    // resource from a broken playlist.
    if (first >= lines.size() || lines[first] != "#EXTM3U")
        return {std::nullopt, MediaError::make(MediaError::NotMedia, "The resource is not a playlist.")};

    HLSPlaylist p;
    bool sawMasterTag = false, sawMediaTag = false, sawTarget = false;
    std::optional<HLSSegment> pending;           // after EXTINF, waiting for its URI
    std::optional<HLSVariant> pendingVariant;    // after EXT-X-STREAM-INF
    bool nextDiscontinuity = false;
    std::optional<base::Date> nextDate;
    long long sequence = 0;
    bool sequenceUsedUp = false;  // the last segment took the largest number there is

    for (std::size_t n = first + 1; n < lines.size(); ++n) {
        std::string_view line = lines[n];
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (!startsWith(line, "#EXT")) continue;  // a comment
            auto colon = line.find(':');
            std::string_view tag = line.substr(0, colon);
            std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
            if (tag == "#EXT-X-VERSION") {
                auto v = readInteger(value);
                if (!v) return {std::nullopt, malformed("EXT-X-VERSION")};
                p.version_ = static_cast<int>(*v);
            } else if (tag == "#EXT-X-STREAM-INF") {
                sawMasterTag = true;
                auto attrs = readAttributes(value);
                if (!attrs || !attrs->count("BANDWIDTH")) return {std::nullopt, malformed("EXT-X-STREAM-INF without BANDWIDTH")};
                auto bw = readInteger((*attrs)["BANDWIDTH"]);
                if (!bw) return {std::nullopt, malformed("BANDWIDTH")};
                HLSVariant v;
                v.bandwidth = *bw;
                // Unlike BANDWIDTH, an unreadable average is treated as absent. For the two
                // strings below, operator[] gives an empty one when the attribute is missing.
                if (attrs->count("AVERAGE-BANDWIDTH")) v.averageBandwidth = readInteger((*attrs)["AVERAGE-BANDWIDTH"]);
                v.codecs = (*attrs)["CODECS"];
                v.resolution = (*attrs)["RESOLUTION"];
                pendingVariant = v;
            } else if (tag == "#EXT-X-MEDIA" || tag == "#EXT-X-I-FRAME-STREAM-INF" || tag == "#EXT-X-SESSION-DATA" ||
                       tag == "#EXT-X-SESSION-KEY") {
                // The content of these tags is not read, but they still mark a master playlist:
                // media tags beside them are an error, and without any variant the result is
                // EmptyPlaylist.
                sawMasterTag = true;
            } else if (tag == "#EXTINF") {
                sawMediaTag = true;
                // A second EXTINF would overwrite the segment that still waits for its URI.
                if (pending) return {std::nullopt, malformed("EXTINF without a URI")};
                // The title is optional: "9.009,Intro" gives 9.009 and Intro, while "9.009" is all
                // duration.
                auto comma = value.find(',');
                auto d = readDecimal(value.substr(0, comma));
                if (!d) return {std::nullopt, malformed("EXTINF duration")};
                HLSSegment s;
                s.duration = *d;
                if (comma != std::string_view::npos) s.title = std::string(trim(value.substr(comma + 1)));
                pending = s;
            } else if (tag == "#EXT-X-TARGETDURATION") {
                sawMediaTag = true;
                auto d = readInteger(value);
                if (!d) return {std::nullopt, malformed("EXT-X-TARGETDURATION")};
                p.targetDuration_ = static_cast<double>(*d);
                sawTarget = true;
            } else if (tag == "#EXT-X-MEDIA-SEQUENCE") {
                sawMediaTag = true;
                auto s = readInteger(value);
                // The number belongs to the first segment, so it has to come before any EXTINF;
                // later on, segments would already have been numbered from another start.
                if (!s || !p.segments_.empty() || pending) return {std::nullopt, malformed("EXT-X-MEDIA-SEQUENCE")};
                p.mediaSequence_ = *s;
                sequence = *s;
            } else if (tag == "#EXT-X-ENDLIST") {
                sawMediaTag = true;
                p.hasEndList_ = true;
            } else if (tag == "#EXT-X-PLAYLIST-TYPE") {
                sawMediaTag = true;
                p.playlistType_ = std::string(trim(value));
                if (p.playlistType_ != "VOD" && p.playlistType_ != "EVENT")
                    return {std::nullopt, malformed("EXT-X-PLAYLIST-TYPE")};
            } else if (tag == "#EXT-X-PROGRAM-DATE-TIME") {
                sawMediaTag = true;
                nextDate = readDate(value);  // an unreadable date is skipped, as if absent
            } else if (tag == "#EXT-X-DISCONTINUITY") {
                sawMediaTag = true;
                nextDiscontinuity = true;
            }
            continue;
        }
        // A URI line.
        auto uri = resolve(line);
        if (!uri) return {std::nullopt, malformed("a URI that cannot be resolved")};
        // If a variant and a segment are both waiting, the variant takes the URI; the check for
        // mixed tags refuses such a playlist after the loop.
        if (pendingVariant) {
            pendingVariant->uri = *uri;
            p.variants_.push_back(*pendingVariant);
            pendingVariant.reset();
        } else if (pending) {
            pending->uri = *uri;
            if (sequenceUsedUp) return {std::nullopt, malformed("a segment numbered beyond 9223372036854775807")};
            pending->sequenceNumber = sequence;
            // Incrementing the largest value would overflow, so a flag records that it is taken.
            // The segment that takes it is still valid; only a further one is an error.
            if (sequence == std::numeric_limits<long long>::max())
                sequenceUsedUp = true;
            else
                ++sequence;
            pending->discontinuity = nextDiscontinuity;
            // A date of its own wins. Otherwise the previous segment's date moves on by its
            // duration: 11:00:00 and 10 seconds give 11:00:10. Nothing is carried over a
            // discontinuity, so the segments after it stay undated until the next date tag.
            if (nextDate) {
                pending->programDate = nextDate;
            } else if (!p.segments_.empty() && p.segments_.back().programDate && !nextDiscontinuity) {
                pending->programDate = p.segments_.back().programDate->addingTimeInterval(p.segments_.back().duration);
            }
            // Date and discontinuity apply to one segment; left set, they would mark the next one
            // too.
            nextDate.reset();
            nextDiscontinuity = false;
            p.segments_.push_back(*pending);
            pending.reset();
        } else {
            return {std::nullopt, malformed("a URI without EXTINF or EXT-X-STREAM-INF")};
        }
    }

    // Tags may come in any order, so a mix can only be judged once all lines are read.
    if (sawMasterTag && sawMediaTag) return {std::nullopt, malformed("master and media tags mixed")};
    if (pending || pendingVariant) return {std::nullopt, malformed("it ends before the URI of its last entry")};
    if (sawMasterTag || !p.variants_.empty()) {
        p.kind_ = Kind::Master;
        if (p.variants_.empty())
            return {std::nullopt, MediaError::make(MediaError::EmptyPlaylist, "The master playlist lists no variants.")};
        return {std::move(p), nullptr};
    }
    p.kind_ = Kind::Media;
    // Master playlists have returned by now. A text with the header but no tag known here also
    // ends up as malformed at this point.
    if (!sawTarget) return {std::nullopt, malformed("no EXT-X-TARGETDURATION")};
    if (p.segments_.empty())
        return {std::nullopt, MediaError::make(MediaError::EmptyPlaylist, "The media playlist lists no segments.")};
    return {std::move(p), nullptr};
}

std::vector<HLSVariant> HLSPlaylist::variantsByBandwidth() const {
    auto out = variants_;
    // Sorts a copy, lowest bandwidth first, so variants() keeps the written order; being stable,
    // the sort also keeps it among equal bandwidths.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.bandwidth < b.bandwidth; });
    return out;
}

double HLSPlaylist::totalDuration() const {
    double total = 0;
    // Adds up the declared durations, so for a live playlist the total covers just the segments
    // listed in this text.
    for (const auto& s : segments_) total += s.duration;
    return total;
}

}  // namespace media
