/*
 * Recognises an audio file from its first bytes and, for WAV and MP3, works out the sample rate,
 * channels, bit rate and duration. read tries the WAV chunks, then fixed signatures, then a scan
 * for an MPEG audio frame, and last the AAC sync bytes. The durations come from a frame count, the
 * data chunk's size or the file's length, where a negative length means unknown. MP4, Ogg, FLAC
 * and AAC get their format and length alone.
 */
#include "media/AudioFileInfo.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace media {

namespace {

// The caller must have checked that four bytes exist at the offset. The cast to unsigned char
// keeps bytes from 0x80 up from being sign-extended.
std::uint32_t be32(std::string_view s, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}
std::uint32_t le32(std::string_view s, std::size_t at) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
    return b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
}
std::uint16_t le16(std::string_view s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      (static_cast<unsigned char>(s[at + 1]) << 8));
}

// Size of an ID3v2 tag at the start, 0 when there is none.
std::size_t id3Size(std::string_view s) {
    if (s.size() < 10 || s.substr(0, 3) != "ID3") return 0;
    std::size_t size = 0;
    // Seven bits count in each of the four bytes: 00 00 02 01 is 2 * 128 + 1 = 257, which with the
    // 10-byte header makes 267.
    for (int i = 6; i < 10; ++i) size = (size << 7) | (static_cast<unsigned char>(s[i]) & 0x7f);
    std::size_t total = 10 + size;
    if (static_cast<unsigned char>(s[5]) & 0x10) total += 10;  // footer
    return total;
}

// length is the whole frame in bytes, header included, so adding it to a frame's offset gives the
// next frame.
struct FrameHeader {
    int version;  // 1, 2 or 25 (MPEG 2.5)
    int layer;    // 1, 2 or 3
    int bitrate;  // bits per second
    int sampleRate;
    int channels;
    std::size_t length;
    int samplesPerFrame;
};

// Decodes the four header bytes, or gives none for a missing sync, reserved values, or a bit rate
// index of 0 or 15. FF FB 90 00 is version 1, layer 3, 128000 bits per second at 44100 Hz in two
// channels.
std::optional<FrameHeader> frameAt(std::string_view s, std::size_t at) {
    if (at + 4 > s.size()) return std::nullopt;
    auto b0 = static_cast<unsigned char>(s[at]), b1 = static_cast<unsigned char>(s[at + 1]);
    auto b2 = static_cast<unsigned char>(s[at + 2]), b3 = static_cast<unsigned char>(s[at + 3]);
    if (b0 != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    int versionBits = (b1 >> 3) & 3, layerBits = (b1 >> 1) & 3;
    int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3, padding = (b2 >> 1) & 1;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static const int rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static const int v1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int v2[2][15] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    FrameHeader h;
    h.version = versionBits == 3 ? 1 : (versionBits == 2 ? 2 : 25);
    h.layer = 4 - layerBits;
    h.sampleRate = rates[h.version == 1 ? 0 : (h.version == 2 ? 1 : 2)][rateIndex];
    h.bitrate = 1000 * (h.version == 1 ? v1[h.layer - 1][bitrateIndex] : v2[h.layer == 1 ? 0 : 1][bitrateIndex]);
    h.channels = (b3 >> 6) == 3 ? 1 : 2;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        // Layer 1 counts in slots of four bytes, so the padding is added before multiplying.
        h.length = static_cast<std::size_t>((12 * h.bitrate / h.sampleRate + padding) * 4);
    } else {
        h.samplesPerFrame = (h.layer == 3 && h.version != 1) ? 576 : 1152;
        // For 1152 samples at 128000 and 44100 this is 144 * 128000 / 44100 = 417 bytes, or 418
        // with padding.
        h.length = static_cast<std::size_t>(h.samplesPerFrame / 8 * h.bitrate / h.sampleRate + padding);
    }
    // A frame shorter than its own header is refused.
    if (h.length < 4) return std::nullopt;
    return h;
}

// Describes the stream by the first frame it accepts, searched for in the 64 KB after any ID3 tag.
// The duration comes from a Xing, Info or VBRI frame count if there is one, else from the file's
// length.
std::optional<AudioFileInfo> readMP3(std::string_view s, long long length) {
    std::size_t start = id3Size(s);
    // Find a frame whose successor, when the head holds it, is a frame too.
    std::size_t limit = std::min(s.size(), start + 64 * 1024);
    for (std::size_t at = start; at + 4 <= limit; ++at) {
        auto h = frameAt(s, at);
        if (!h) continue;
        std::size_t next = at + h->length;
        // Two sync bits can occur by chance, so the following header must decode as well. When the
        // head ends before it, the one frame is accepted alone.
        if (next + 4 <= s.size() && !frameAt(s, next)) continue;
        AudioFileInfo info;
        info.format = AudioFileInfo::Format::MP3;
        info.length = length;
        info.dataOffset = static_cast<long long>(at);
        info.sampleRate = h->sampleRate;
        info.channels = h->channels;
        info.bitrate = h->bitrate;
        // A VBR header in the first frame counts the frames.
        std::size_t side = h->version == 1 ? (h->channels == 1 ? 17 : 32) : (h->channels == 1 ? 9 : 17);
        // The tag follows the side information, whose size depends on version and channels: 36
        // bytes into the frame for version 1 stereo.
        std::size_t xing = at + 4 + side;
        if (xing + 12 <= s.size() && (s.substr(xing, 4) == "Xing" || s.substr(xing, 4) == "Info")) {
            std::uint32_t flags = be32(s, xing + 4);
            // The count is present only when the lowest flag is set; without it the search goes on
            // to the other ways below.
            if (flags & 1) {
                std::int64_t frames = be32(s, xing + 8);
                info.duration = Time(frames * h->samplesPerFrame, h->sampleRate);
                // A counted stream may vary its rate, so the first frame's rate is not reported
                // for the whole.
                info.bitrate = 0;
                return info;
            }
        }
        std::size_t vbri = at + 4 + 32;
        if (vbri + 18 <= s.size() && s.substr(vbri, 4) == "VBRI") {
            std::int64_t frames = be32(s, vbri + 14);
            info.duration = Time(frames * h->samplesPerFrame, h->sampleRate);
            info.bitrate = 0;
            return info;
        }
        // With an unknown length the duration is left as it was constructed.
        if (length > static_cast<long long>(at)) {
            // Constant bit rate: the audio bytes at the frame's rate, in samples.
            __int128 bytes = length - static_cast<long long>(at);
            // 1,000,000 bytes at 128000 and 44100 Hz give 2,756,250 samples, 62.5 seconds. The
            // product can exceed 64 bits for a huge length, hence __int128.
            __int128 samples = bytes * 8 * h->sampleRate / h->bitrate;
            if (samples <= std::numeric_limits<std::int64_t>::max())
                info.duration = Time(static_cast<std::int64_t>(samples), h->sampleRate);
            else  // a claimed length of exabytes: seconds at a coarser timescale
                info.duration = Time::withSeconds(double(bytes) * 8 / h->bitrate, h->sampleRate);
        }
        return info;
    }
    return std::nullopt;
}

// Walks the chunks until "data", which needs a "fmt " chunk before it for the rate and block size.
std::optional<AudioFileInfo> readWAV(std::string_view s, long long length) {
    if (s.size() < 12 || s.substr(0, 4) != "RIFF" || s.substr(8, 4) != "WAVE") return std::nullopt;
    AudioFileInfo info;
    info.format = AudioFileInfo::Format::WAV;
    info.length = length;
    int blockAlign = 0;
    std::size_t at = 12;
    while (at + 8 <= s.size()) {
        std::string_view id = s.substr(at, 4);
        std::uint32_t size = le32(s, at + 4);
        std::size_t body = at + 8;
        if (id == "fmt ") {
            if (body + 16 > s.size()) return std::nullopt;
            info.channels = le16(s, body + 2);
            const std::uint32_t rate = le32(s, body + 4), bytesPerSecond = le32(s, body + 8);
            // A rate beyond int refuses the file, while the bit rate below is merely capped.
            if (rate > std::uint32_t(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
            info.sampleRate = static_cast<int>(rate);
            info.bitrate = static_cast<int>(std::min<std::uint64_t>(std::uint64_t(bytesPerSecond) * 8,
                                                                    std::numeric_limits<std::int32_t>::max()));
            // Bytes of one sample across all channels, the divisor that turns data bytes into a
            // duration.
            blockAlign = le16(s, body + 12);
        } else if (id == "data") {
            if (info.sampleRate <= 0 || blockAlign <= 0) return std::nullopt;
            long long bytes = size;
            // Streamed files leave the size open; the file's length tells then.
            long long available = length >= 0 ? length - static_cast<long long>(body) : -1;
            // A size larger than the rest of the file is replaced as well. With an unknown length
            // an open size becomes -1 and no duration is set.
            if (size == 0 || size == 0xFFFFFFFFu || (available >= 0 && bytes > available)) bytes = available;
            // 176400 bytes in blocks of 4 are 44100 samples, one second at 44100 Hz.
            if (bytes >= 0) info.duration = Time(bytes / blockAlign, info.sampleRate);
            return info;
        }
        // Chunks start at even offsets, so an odd size is followed by a padding byte: a body of 5
        // bytes takes 6.
        at = body + size + (size & 1);
    }
    // The head may end before "data"; the format found so far is still given, without a duration.
    return info.sampleRate > 0 ? std::optional<AudioFileInfo>(info) : std::nullopt;
}

}  // namespace

// The exact signatures come before the MP3 scan, which could find a chance frame inside another
// container.
std::optional<AudioFileInfo> AudioFileInfo::read(std::string_view s, long long length) {
    if (auto wav = readWAV(s, length)) return wav;
    auto other = [&](Format f) {
        AudioFileInfo info;
        info.format = f;
        info.length = length;
        return std::optional<AudioFileInfo>(info);
    };
    if (s.size() >= 12 && s.substr(4, 4) == "ftyp") return other(Format::MP4);
    if (s.substr(0, 4) == "OggS") return other(Format::Ogg);
    if (s.substr(0, 4) == "fLaC") return other(Format::FLAC);
    if (auto mp3 = readMP3(s, length)) return mp3;
    std::size_t start = id3Size(s);
    // The mask checks the 12 sync bits and that the layer bits are 0, which frameAt refuses, so
    // such a header is not taken for an MP3 frame.
    if (s.size() >= start + 2 && static_cast<unsigned char>(s[start]) == 0xFF &&
        (static_cast<unsigned char>(s[start + 1]) & 0xF6) == 0xF0)
        return other(Format::AAC);
    return std::nullopt;
}

// Covers the tag and the 64 KB that readMP3 searches after it, so the two figures belong together.
// The first ten bytes are enough to learn the tag's size: a tag of 200,000 bytes asks for at least
// 265,536.
std::size_t AudioFileInfo::headBytesNeeded(std::string_view head) {
    std::size_t tag = id3Size(head);
    return std::max(kUsualHeadBytes, tag + 64 * 1024);
}

}  // namespace media
