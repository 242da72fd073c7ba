#pragma once

#include "media/Time.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace media {

// What the head of an audio file tells: its format and, for MP3 (an Xing,
// Info or VBRI header, else the constant bit rate over the file's length)
// and WAV (the data chunk), its duration. Other formats the layer knows by
// their signature (AAC in ADTS, MP4, Ogg, FLAC) have no duration here.
struct AudioFileInfo {
    enum class Format { MP3, WAV, AAC, MP4, Ogg, FLAC };

    Format format = Format::MP3;
    long long length = -1;  // bytes of the whole file; -1 when unknown
    long long dataOffset = 0;  // MP3: where the first frame begins (after an ID3 tag)
    Time duration = Time::indefinite();
    int sampleRate = 0;
    int channels = 0;
    int bitrate = 0;  // bits per second; 0 when not known

    // Reads the head (the first bytes) of a file of the given total length
    // (-1 unknown). None when the bytes are no audio file this reader knows.
    static std::optional<AudioFileInfo> read(std::string_view head, long long length);
    // How many bytes of head reading needs: more than the usual when a large
    // ID3 tag (with cover art) comes first.
    static std::size_t headBytesNeeded(std::string_view head);

    static constexpr std::size_t kUsualHeadBytes = 256 * 1024;
};

}  // namespace media
