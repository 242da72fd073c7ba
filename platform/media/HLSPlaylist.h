#pragma once

#include "base/Date.h"
#include "base/Error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

// One variant stream of a master playlist.
struct HLSVariant {
    long long bandwidth = 0;  // bits per second, as the playlist declares
    std::optional<long long> averageBandwidth;
    std::string codecs;
    std::string resolution;
    std::string uri;  // absolute: resolved against the playlist's address
};

// One media segment of a media playlist.
struct HLSSegment {
    double duration = 0;  // seconds
    std::string title;
    std::string uri;  // absolute
    long long sequenceNumber = 0;
    // From EXT-X-PROGRAM-DATE-TIME, carried forward by the segment durations.
    std::optional<base::Date> programDate;
    bool discontinuity = false;
};

// An HTTP Live Streaming playlist (RFC 8216): a master playlist listing
// variant streams, or a media playlist listing segments. Tags this reader
// has no use for are skipped.
class HLSPlaylist {
public:
    enum class Kind { Master, Media };

    struct ParseResult;
    // Reads the text of a playlist fetched from the base URL (which relative
    // URIs resolve against). Anything that is not a playlist, or a playlist
    // that is broken or cut short, is an error value.
    static ParseResult parse(std::string_view text, const std::string& baseURL);

    Kind kind() const { return kind_; }
    int version() const { return version_; }

    // Master playlists: the variants in the order written, and by bandwidth.
    const std::vector<HLSVariant>& variants() const { return variants_; }
    std::vector<HLSVariant> variantsByBandwidth() const;

    // Media playlists.
    double targetDuration() const { return targetDuration_; }
    long long mediaSequence() const { return mediaSequence_; }
    bool hasEndList() const { return hasEndList_; }
    const std::string& playlistType() const { return playlistType_; }  // "VOD", "EVENT" or empty
    const std::vector<HLSSegment>& segments() const { return segments_; }
    // Segments may still be added: no EXT-X-ENDLIST and not of type VOD.
    bool isLive() const { return kind_ == Kind::Media && !hasEndList_ && playlistType_ != "VOD"; }
    double totalDuration() const;

private:
    Kind kind_ = Kind::Media;
    int version_ = 1;
    std::vector<HLSVariant> variants_;
    double targetDuration_ = 0;
    long long mediaSequence_ = 0;
    bool hasEndList_ = false;
    std::string playlistType_;
    std::vector<HLSSegment> segments_;
};

struct HLSPlaylist::ParseResult {
    std::optional<HLSPlaylist> playlist;
    base::ErrorPtr error;
    bool ok() const { return error == nullptr; }
};

}  // namespace media
