#pragma once

#include "base/JsonDecoder.h"

#include <cstdint>
#include <optional>
#include <string>

namespace radio {

// The audio file of a podcast episode.
class PodcastDownloadableAudioDO {
public:
    // Never fails.
    static base::Decoded<PodcastDownloadableAudioDO> decode(base::JsonDecoder& json);

    // "url": the address of the audio file.
    const std::optional<std::string>& urlString() const { return urlString_; }
    const std::optional<std::string>& format() const { return format_; }
    const std::optional<std::string>& mimeType() const { return mimeType_; }
    const std::optional<std::int64_t>& bitRate() const { return bitRate_; }

private:
    std::optional<std::string> urlString_;
    std::optional<std::string> format_;
    std::optional<std::string> mimeType_;
    std::optional<std::int64_t> bitRate_;
};

}  // namespace radio
