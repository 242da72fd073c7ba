#pragma once

// Playlists and audio files generated for the media tests.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace media_samples {

// A media playlist of equal segments "seg<n>.aac"; live unless it ends.
inline std::string mediaPlaylist(int segments, double segmentSeconds, bool ends, long long firstSequence = 0,
                                 const std::string& firstDate = "") {
    std::string p = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" +
                    std::to_string(static_cast<int>(segmentSeconds + 0.999)) +
                    "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(firstSequence) + "\n";
    if (!firstDate.empty()) p += "#EXT-X-PROGRAM-DATE-TIME:" + firstDate + "\n";
    char extinf[64];
    std::snprintf(extinf, sizeof extinf, "#EXTINF:%.3f,\n", segmentSeconds);
    for (int i = 0; i < segments; ++i) p += extinf + std::string("seg") + std::to_string(firstSequence + i) + ".aac\n";
    if (ends) p += "#EXT-X-ENDLIST\n";
    return p;
}

struct Variant {
    long long bandwidth;
    std::string uri;
};

inline std::string masterPlaylist(const std::vector<Variant>& variants) {
    std::string p = "#EXTM3U\n";
    for (const auto& v : variants)
        p += "#EXT-X-STREAM-INF:BANDWIDTH=" + std::to_string(v.bandwidth) + ",CODECS=\"mp4a.40.2,mp4a.40.5\"\n" +
             v.uri + "\n";
    return p;
}

inline void putBE32(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v >> 24);
    s[at + 1] = static_cast<char>(v >> 16);
    s[at + 2] = static_cast<char>(v >> 8);
    s[at + 3] = static_cast<char>(v);
}

// MPEG-1 Layer III at 128 kbit/s and 48 kHz: 384-byte frames of 1152
// samples (24 ms each), silent. With a Xing header the first frame counts
// the frames; an ID3v2 tag of the given size may come first.
inline std::string mp3(int frames, bool xing = false, std::size_t id3Bytes = 0) {
    std::string out;
    if (id3Bytes >= 10) {
        std::string tag(id3Bytes, '\0');
        tag.replace(0, 3, "ID3");
        tag[3] = 3;
        std::size_t size = id3Bytes - 10;
        for (int i = 0; i < 4; ++i) tag[6 + i] = static_cast<char>((size >> (7 * (3 - i))) & 0x7f);
        out += tag;
    }
    std::string frame(384, '\0');
    frame[0] = static_cast<char>(0xFF);
    frame[1] = static_cast<char>(0xFB);
    frame[2] = static_cast<char>(0x94);
    frame[3] = static_cast<char>(0x00);
    if (xing) {
        std::string first = frame;
        first.replace(36, 4, "Xing");
        putBE32(first, 40, 1);
        putBE32(first, 44, static_cast<std::uint32_t>(frames));
        out += first;
    }
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

inline void putLE(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
}

// 16-bit mono PCM at the rate, silent.
inline std::string wav(std::uint32_t samples, std::uint32_t rate) {
    std::string s = "RIFF";
    putLE(s, 36 + samples * 2, 4);
    s += "WAVEfmt ";
    putLE(s, 16, 4);
    putLE(s, 1, 2);         // PCM
    putLE(s, 1, 2);         // mono
    putLE(s, rate, 4);
    putLE(s, rate * 2, 4);  // bytes per second
    putLE(s, 2, 2);         // block align
    putLE(s, 16, 2);
    s += "data";
    putLE(s, samples * 2, 4);
    s += std::string(samples * 2, '\0');
    return s;
}

}  // namespace media_samples
