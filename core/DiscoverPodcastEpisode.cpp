/*
 * Decodes a podcast episode with its nested podcast and converts the duration to display text. The
 * id stays empty until setId is called.
 */
#include "core/DiscoverPodcastEpisode.h"

#include "core/ISO8601DurationHelper.h"

namespace radio {

base::Decoded<DiscoverPodcastEpisode> DiscoverPodcastEpisode::decode(base::JsonDecoder& json) {
    DiscoverPodcastEpisode episode;
    json.optional("titles", episode.titles_);
    json.optional("image", episode.image_);
    json.optional("imageUrl", episode.imageUrlString_);
    std::optional<std::string> duration;
    json.optional("duration", duration);
    episode.duration_ = ISO8601DurationHelper::parseISO8601Time(duration);
    json.optional("podcast", episode.podcast_);
    return json.finish(std::move(episode));
}

// The id takes no part, so setting it after decoding does not change which episodes are equal.
bool DiscoverPodcastEpisode::operator==(const DiscoverPodcastEpisode& other) const {
    return titles_ == other.titles_ && image_ == other.image_ && duration_ == other.duration_;
}

}  // namespace radio
