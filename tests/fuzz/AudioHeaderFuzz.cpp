// Heads of audio files. The first eight bytes are the length the server
// claims for the whole file (big-endian, signed), the rest is the head.
#include "FuzzTarget.h"

#include "media/AudioFileInfo.h"

#include <string_view>

RADIO_FUZZ_TARGET(audioHeader) {
    if (size < 8) return 0;
    std::uint64_t raw = 0;
    for (int i = 0; i < 8; ++i) raw = (raw << 8) | data[i];
    const auto length = static_cast<long long>(raw);
    std::string_view head(reinterpret_cast<const char*>(data + 8), size - 8);
    media::AudioFileInfo::headBytesNeeded(head);
    auto info = media::AudioFileInfo::read(head, length);
    if (!info) return 0;
    const media::Time d = info->duration;
    RADIO_FUZZ_REQUIRE(!d.isNumeric() || d.value() >= 0, "a duration is never negative");
    d.seconds();
    return 0;
}
