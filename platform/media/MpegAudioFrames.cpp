/*
 * Finds MPEG audio frames in raw bytes by reading their headers, without decoding any sound.
 * header works out a frame's length and sample count, and sync, frames and skip use these lengths
 * to get from one frame to the next. Nothing is kept between calls: a Run holds offsets, so it is
 * of use only with the bytes it was made from.
 */
#include "media/MpegAudioFrames.h"

namespace media {

std::optional<MpegAudioFrames::Header> MpegAudioFrames::header(std::string_view s, std::size_t at) {
    // The second test catches at + 4 wrapping round for an offset near the largest size_t.
    if (at + 4 > s.size() || at + 4 < at) return std::nullopt;
    auto b0 = static_cast<unsigned char>(s[at]), b1 = static_cast<unsigned char>(s[at + 1]);
    auto b2 = static_cast<unsigned char>(s[at + 2]);
    if (b0 != 0xFF || (b1 & 0xE0) != 0xE0) return std::nullopt;
    int versionBits = (b1 >> 3) & 3, layerBits = (b1 >> 1) & 3;
    int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3, padding = (b2 >> 1) & 1;
    // Refuses the reserved values and bitrate index 0, which gives no bitrate to compute a length
    // from. This also keeps the table lookups below in range.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    static const int rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static const int v1[3][15] = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                  {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                  {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int v2[2][15] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                  {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    int version = versionBits == 3 ? 1 : (versionBits == 2 ? 2 : 25);
    int layer = 4 - layerBits;
    Header h;
    h.sampleRate = rates[version == 1 ? 0 : (version == 2 ? 1 : 2)][rateIndex];
    h.bitrate = 1000 * (version == 1 ? v1[layer - 1][bitrateIndex] : v2[layer == 1 ? 0 : 1][bitrateIndex]);
    if (layer == 1) {
        h.samples = 384;
        h.length = static_cast<std::size_t>((12 * h.bitrate / h.sampleRate + padding) * 4);
    } else {
        h.samples = (layer == 3 && version != 1) ? 576 : 1152;
        // The bytes FF FB 90 mean version 1, layer III, 128000 bit/s, 44100 Hz and no padding:
        // 1152 / 8 * 128000 / 44100 gives 417 bytes, rounded down.
        h.length = static_cast<std::size_t>(h.samples / 8 * h.bitrate / h.sampleRate + padding);
    }
    if (h.length < 4) return std::nullopt;
    return h;
}

std::size_t MpegAudioFrames::id3TagSize(std::string_view s, std::size_t at) {
    if (at + 10 > s.size() || s.substr(at, 3) != "ID3") return 0;
    std::size_t size = 0;
    for (std::size_t i = 6; i < 10; ++i) {
        auto b = static_cast<unsigned char>(s[at + i]);
        if (b & 0x80) return 0;  // not a syncsafe size: no tag
        // Each byte carries seven bits: 00 00 02 01 gives 2 * 128 + 1 = 257, and 267 with the
        // header. The result may reach past the end of s.
        size = (size << 7) | b;
    }
    std::size_t total = 10 + size;
    if (static_cast<unsigned char>(s[at + 5]) & 0x10) total += 10;  // footer
    return total;
}

std::optional<std::size_t> MpegAudioFrames::sync(std::string_view s, std::size_t from) {
    for (std::size_t at = from; at + 4 <= s.size(); ++at) {
        auto h = header(s, at);
        if (!h) continue;
        // Chance bytes can look like a header, so another one must follow where this frame ends.
        // If no full header fits there, the candidate is accepted as it is.
        std::size_t next = at + h->length;
        if (next >= s.size() || next + 4 > s.size() || header(s, next)) return at;
    }
    return std::nullopt;
}

MpegAudioFrames::Run MpegAudioFrames::frames(std::string_view s, std::size_t from) {
    Run run;
    auto first = sync(s, from);
    if (!first) {
        run.begin = run.end = from;
        return run;
    }
    run.begin = run.end = *first;
    while (auto h = header(s, run.end)) {
        // A frame cut off by the end is not counted, and run.end stays at its start.
        if (run.end + h->length > s.size()) break;
        if (run.frames == 0) {
            run.sampleRate = h->sampleRate;
            run.bitrate = h->bitrate;
        } else if (h->sampleRate != run.sampleRate) {
            break;  // a decoder would start over: not one run
        }
        run.end += h->length;
        run.samples += h->samples;
        ++run.frames;
    }
    return run;
}

std::size_t MpegAudioFrames::skip(std::string_view s, const Run& run, long long count) {
    std::size_t at = run.begin;
    for (long long i = 0; i < count && at < run.end; ++i) {
        auto h = header(s, at);
        if (!h) break;
        at += h->length;
    }
    return at < run.end ? at : run.end;
}

}  // namespace media
