/*
 * Decodes one page of podcast episodes from JSON; one bad item does not cost the whole page.
 */
#include "core/PodcastEpisodesDO.h"

namespace radio {

base::Decoded<PodcastEpisodesDO> PodcastEpisodesDO::decode(base::JsonDecoder& json) {
    PodcastEpisodesDO page;
    json.optional("_links", page.links_);
    json.optional("items", page.episodes_, base::ElementRule::dropElement);
    return json.finish(std::move(page));
}

}  // namespace radio
