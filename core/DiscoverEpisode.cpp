/*
 * Decodes an episode and converts its duration on the way in.
 */
#include "core/DiscoverEpisode.h"

#include "core/ISO8601DurationHelper.h"

namespace radio {

base::Decoded<DiscoverEpisode> DiscoverEpisode::decode(base::JsonDecoder& json) {
    DiscoverEpisode episode;
    json.optional("id", episode.id_);
    json.require("titles", episode.titles_);
    json.require("image", episode.image_);
    json.require("series", episode.series_);
    // Held in a local because only the converted text is kept; the ISO 8601 form is gone after
    // decoding.
    std::optional<std::string> duration;
    json.optional("duration", duration);
    episode.duration_ = ISO8601DurationHelper::parseISO8601Time(duration);
    return json.finish(std::move(episode));
}

}  // namespace radio
