#include "core/DiscoverEpisode.h"

namespace radio {

base::Decoded<DiscoverEpisode> DiscoverEpisode::decode(base::JsonDecoder& json) {
    DiscoverEpisode episode;
    json.optional("id", episode.id_);
    json.require("titles", episode.titles_);
    json.require("image", episode.image_);
    json.require("series", episode.series_);
    return json.finish(std::move(episode));
}

}  // namespace radio
