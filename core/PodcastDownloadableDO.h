#pragma once

#include "core/PodcastDownloadableAudioDO.h"

#include "base/JsonDecoder.h"

#include <optional>

namespace radio {

// Something of a podcast episode that can be downloaded: its audio file.
class PodcastDownloadableDO {
public:
    // Never fails.
    static base::Decoded<PodcastDownloadableDO> decode(base::JsonDecoder& json);

    const std::optional<PodcastDownloadableAudioDO>& audio() const { return audio_; }

private:
    std::optional<PodcastDownloadableAudioDO> audio_;
};

}  // namespace radio
