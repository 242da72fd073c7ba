/*
 * Decodes seven optional links, each under its own key, and compares four of them.
 */
#include "core/DiscoverLinks.h"

namespace radio {

base::Decoded<DiscoverLinks> DiscoverLinks::decode(base::JsonDecoder& json) {
    DiscoverLinks links;
    json.optional("series", links.seriesLink_);
    json.optional("episode", links.episodeLink_);
    json.optional("season", links.seasonLink_);
    json.optional("mediaelement", links.mediaElementLink_);
    json.optional("podcastEpisode", links.podcastEpisodeLink_);
    json.optional("podcast", links.podcastLink_);
    json.optional("audioDownload", links.audioDownloadLink_);
    return json.finish(std::move(links));
}

// Links that differ only in their podcast episode, podcast or audio download texts compare equal,
// and DiscoverPlug's comparison takes this over.
bool DiscoverLinks::operator==(const DiscoverLinks& other) const {
    return seriesLink_ == other.seriesLink_ && episodeLink_ == other.episodeLink_ &&
           seasonLink_ == other.seasonLink_ && mediaElementLink_ == other.mediaElementLink_;
}

}  // namespace radio
