#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace media {

// MPEG audio (layers I to III) as a decoder takes it, frame by frame: what
// the renderer hands its decoder and how long that lasts. Internal to the
// media layer.
class MpegAudioFrames {
public:
    struct Header {
        std::size_t length = 0;  // bytes, padding included
        int samples = 0;         // per frame
        int sampleRate = 0;
        int bitrate = 0;  // bits per second
    };
    // A stretch of whole frames: bytes [begin, end) of what was scanned.
    struct Run {
        std::size_t begin = 0;
        std::size_t end = 0;
        long long frames = 0;
        long long samples = 0;
        int sampleRate = 0;
        int bitrate = 0;  // of the first frame
        double seconds() const { return sampleRate > 0 ? static_cast<double>(samples) / sampleRate : 0; }
        bool empty() const { return frames == 0; }
    };

    static std::optional<Header> header(std::string_view bytes, std::size_t at);
    // The bytes of an ID3v2 tag at `at`, 0 when none begins there.
    static std::size_t id3TagSize(std::string_view bytes, std::size_t at = 0);
    // The first frame at or after `from` that is followed by another frame
    // (or by the end of the bytes); none when there is none.
    static std::optional<std::size_t> sync(std::string_view bytes, std::size_t from = 0);
    // The whole frames from the first sync at or after `from`, up to the
    // first byte that does not continue them (a cut frame, a tag, garbage).
    static Run frames(std::string_view bytes, std::size_t from = 0);
    // The offset of the frame `count` frames after the run's first, or the
    // run's end when it has fewer.
    static std::size_t skip(std::string_view bytes, const Run& run, long long count);
};

}  // namespace media
