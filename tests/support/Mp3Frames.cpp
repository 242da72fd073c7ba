/*
 * Measures an MP3 byte string by walking it: a leading ID3 tag is skipped by its stated size, then
 * each header gives the length that leads to the next. The first bad or cut-off frame ends the
 * walk, and the counts so far are returned.
 */
#include "support/Mp3Frames.h"

namespace radio::test {

namespace {

// Joins four bytes of 7 bits each, high byte first: 00 00 02 01 gives 2 * 128 + 1 = 257.
std::size_t syncsafe(const std::string& b, std::size_t at) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) n = (n << 7) | (static_cast<unsigned char>(b[at + i]) & 0x7F);
    return n;
}

}  // namespace

Mp3Frames Mp3Frames::read(const std::string& bytes) {
    // The zeros at both ends mark indexes without a usable bitrate; the walk rejects them.
    static const int bitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[] = {44100, 48000, 32000, 0};
    Mp3Frames out;
    std::size_t at = 0;
    if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0) {
        out.tagBytes = 10 + syncsafe(bytes, 6);
        const std::string owner = "com.apple.streaming.transportStreamTimestamp";
        auto priv = bytes.find("PRIV");
        // The owner text follows the frame's 10-byte header, and its closing zero byte comes
        // before the stamp.
        if (priv != std::string::npos && priv < out.tagBytes && bytes.compare(priv + 10, owner.size(), owner) == 0) {
            std::size_t stamp = priv + 10 + owner.size() + 1;
            for (std::size_t i = 0; i < 8 && stamp + i < bytes.size(); ++i)
                out.id3Timestamp = (out.id3Timestamp << 8) | static_cast<unsigned char>(bytes[stamp + i]);
        }
        at = out.tagBytes;
    }
    out.wellFormed = at < bytes.size();
    while (at + 4 <= bytes.size()) {
        auto h1 = static_cast<unsigned char>(bytes[at + 1]), h2 = static_cast<unsigned char>(bytes[at + 2]),
             h3 = static_cast<unsigned char>(bytes[at + 3]);
        bool sync = static_cast<unsigned char>(bytes[at]) == 0xFF && (h1 & 0xE0) == 0xE0;
        bool mpeg1Layer3 = ((h1 >> 3) & 3) == 3 && ((h1 >> 1) & 3) == 1;
        int bitrate = bitrates[h2 >> 4], rate = rates[(h2 >> 2) & 3];
        if (!sync || !mpeg1Layer3 || bitrate == 0 || rate == 0) {
            out.wellFormed = false;
            return out;
        }
        if (out.frames == 0) {
            out.bitrate = bitrate;
            out.sampleRate = rate;
            out.mono = (h3 >> 6) == 3;
        }
        // At 128 kbit/s and 44100 Hz this gives 417 bytes, or 418 with the padding bit.
        std::size_t length = static_cast<std::size_t>(144 * bitrate * 1000 / rate + ((h2 >> 1) & 1));
        if (at + length > bytes.size()) {
            out.wellFormed = false;
            return out;
        }
        at += length;
        ++out.frames;
    }
    if (at != bytes.size()) out.wellFormed = false;
    return out;
}

}  // namespace radio::test
