/*
 * Decodes the description of an audio file from four independent keys, read optionally, so one may
 * be absent without affecting the others.
 */
#include "core/PodcastDownloadableAudioDO.h"

namespace radio {

base::Decoded<PodcastDownloadableAudioDO> PodcastDownloadableAudioDO::decode(base::JsonDecoder& json) {
    PodcastDownloadableAudioDO audio;
    json.optional("url", audio.urlString_);
    json.optional("format", audio.format_);
    json.optional("mimeType", audio.mimeType_);
    json.optional("bitRate", audio.bitRate_);
    return json.finish(std::move(audio));
}

}  // namespace radio
