// HLS playlists, master and media, resolved against an address of the loopback.
#include "FuzzTarget.h"

#include "media/HLSPlaylist.h"

#include <string_view>

RADIO_FUZZ_TARGET(hls) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = media::HLSPlaylist::parse(text, "http://127.0.0.1:47800/live/yox1/index.m3u8");
    // Comparing the two tests with != is an exclusive or: having both a playlist and an error
    // aborts, and so does having neither.
    RADIO_FUZZ_REQUIRE(parsed.playlist.has_value() != (parsed.error != nullptr), "a playlist or an error");
    if (!parsed.playlist) return 0;
    const auto& playlist = *parsed.playlist;
    playlist.totalDuration();
    playlist.variantsByBandwidth();
    // Starting at -1 lets the first segment be number 0. The comparison is strict, so 5, 6 passes
    // and 5, 5 aborts.
    long long previous = -1;
    for (const auto& segment : playlist.segments()) {
        RADIO_FUZZ_REQUIRE(segment.sequenceNumber > previous, "segments are numbered upwards");
        previous = segment.sequenceNumber;
    }
    return 0;
}
