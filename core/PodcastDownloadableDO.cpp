/*
 * Decodes a wrapper around one optional nested audio object, found under the key "audio".
 */
#include "core/PodcastDownloadableDO.h"

namespace radio {

base::Decoded<PodcastDownloadableDO> PodcastDownloadableDO::decode(base::JsonDecoder& json) {
    PodcastDownloadableDO downloadable;
    json.optional("audio", downloadable.audio_);
    return json.finish(std::move(downloadable));
}

}  // namespace radio
