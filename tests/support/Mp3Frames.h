#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace radio::test {

// What an MPEG-1 Layer III stream holds, read the way a player reads it:
// an optional ID3v2 tag, then frame after frame by their headers.
struct Mp3Frames {
    std::size_t tagBytes = 0;  // the ID3v2 tag at the start, 0 without one
    long long frames = 0;
    int bitrate = 0;  // kbit/s of the first frame
    int sampleRate = 0;
    bool mono = false;
    // Every byte after the tag belongs to a whole frame with a valid header.
    bool wellFormed = false;
    std::uint64_t id3Timestamp = 0;  // the 90 kHz stamp of a packed-audio segment's PRIV frame

    double seconds() const { return sampleRate ? static_cast<double>(frames) * 1152.0 / sampleRate : 0; }
    static Mp3Frames read(const std::string& bytes);
};

}  // namespace radio::test
