/*
 * Fills a podcast from JSON with optional reads only, then stores a deep copy of the source object
 * beside them.
 */
#include "core/PodcastDO.h"

namespace radio {

base::Decoded<PodcastDO> PodcastDO::decode(base::JsonDecoder& json) {
    PodcastDO podcast;
    json.optional("titles", podcast.titles_);
    json.optional("imageUrl", podcast.imageUrlString_);
    json.optional("_embedded.episodes", podcast.episodes_);
    podcast.originalDict_ = json.object().deepCopy();
    return json.finish(std::move(podcast));
}

}  // namespace radio
