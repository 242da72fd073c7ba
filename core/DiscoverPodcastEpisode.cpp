#include "core/DiscoverPodcastEpisode.h"

namespace radio {

base::Decoded<DiscoverPodcastEpisode> DiscoverPodcastEpisode::decode(base::JsonDecoder& json) {
    DiscoverPodcastEpisode episode;
    json.optional("titles", episode.titles_);
    json.optional("image", episode.image_);
    json.optional("imageUrl", episode.imageUrlString_);
    json.optional("podcast", episode.podcast_);
    return json.finish(std::move(episode));
}

bool DiscoverPodcastEpisode::operator==(const DiscoverPodcastEpisode& other) const {
    return titles_ == other.titles_ && image_ == other.image_ && duration_ == other.duration_;
}

}  // namespace radio
