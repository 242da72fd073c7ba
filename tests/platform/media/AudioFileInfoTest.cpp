/*
 * Feeds audio file heads with extreme or truncated header values to the reader and checks that bit
 * rate and duration stay in range. Some heads come from corpus files, which the seed helper splits
 * into a claimed total length and the bytes themselves; WAVE heads are built in memory so that
 * single fields can be set to impossible values.
 */
#include "media/AudioFileInfo.h"

#include "support/RadioTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using media::AudioFileInfo;

// A seed of the audio-head fuzz target: eight bytes of claimed length, then the head.
struct Seed {
    long long length = 0;
    std::string head;
};

Seed seed(const std::string& name) {
    const std::string bytes = radio::test::corpusFile("audioHeader/" + name);
    Seed s;
    std::uint64_t raw = 0;
    // The length is big-endian: each step shifts the earlier bytes up, so a final pair 01 00 after
    // zeros reads as 256. The cast to unsigned char keeps bytes from 0x80 up from being
    // sign-extended over the others.
    for (int i = 0; i < 8 && i < int(bytes.size()); ++i) raw = (raw << 8) | static_cast<unsigned char>(bytes[std::size_t(i)]);
    s.length = static_cast<long long>(raw);
    // substr throws when its start lies beyond the end, so a file shorter than eight bytes gets an
    // empty head.
    s.head = bytes.size() > 8 ? bytes.substr(8) : std::string();
    return s;
}

TEST(AudioFileInfoTest, AClaimedLengthOfExabytesGivesALongDurationNeverANegativeOne) {
    // 32 kbit/s at 48 kHz, and a server that claims 2.4e18 bytes.
    const Seed huge = seed("claims-2.4e18-bytes.bin");
    ASSERT_EQ(huge.length, 2400000000000000000LL);
    auto info = AudioFileInfo::read(huge.head, huge.length);
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->duration.isNumeric());
    EXPECT_GT(info->duration.value(), 0);
    // The bits alone, 1.92e19, exceed a signed 64-bit integer, so multiplying by eight in one
    // would overflow before the division. The expected duration is 6e14 seconds.
    EXPECT_NEAR(info->duration.seconds(), 2.4e18 * 8 / 32000, 1e6);

    const Seed usual = seed("cbr-128k.bin");
    auto cbr = AudioFileInfo::read(usual.head, usual.length);
    ASSERT_TRUE(cbr);
    EXPECT_EQ(cbr->bitrate, 128000);
    // 8340 bytes are 66720 bits, or 0.52125 s.
    EXPECT_NEAR(cbr->duration.seconds(), 417 * 20 * 8 / 128000.0, 1e-4) << "the bytes at the bit rate";
}

TEST(AudioFileInfoTest, AWaveHeaderWithImpossibleRatesStaysWithinItsFields) {
    // Builds a 44-byte header and 16 silent bytes; the RIFF size, 52, is the total of 60 less the
    // first eight.
    auto wav = [](std::uint32_t rate, std::uint32_t bytesPerSecond) {
        std::string s;
        auto text = [&](const char* t) { s += t; };
        // Lowest byte first: 44100, or 0xAC44, in four bytes becomes 44 AC 00 00.
        auto le = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
        };
        text("RIFF"), le(36 + 16, 4), text("WAVE");
        text("fmt "), le(16, 4), le(1, 2), le(1, 2), le(rate, 4), le(bytesPerSecond, 4), le(2, 2), le(16, 2);
        text("data"), le(16, 4);
        return s + std::string(16, '\0');
    };
    auto high = AudioFileInfo::read(wav(44100, 0xFFFFFFFFu), -1);
    ASSERT_TRUE(high);
    EXPECT_EQ(high->bitrate, 2147483647) << "the byte rate times eight, at most what the field holds";
    EXPECT_FALSE(AudioFileInfo::read(wav(0x80000000u, 88200), -1)) << "a sample rate beyond any integer";
    // In the layout built above the sample rate starts at byte 24, so a head of 20 bytes ends
    // before it.
    EXPECT_FALSE(AudioFileInfo::read(seed("streamed.wav").head.substr(0, 20), -1));
}

}  // namespace
