/*
 * Maps a plug's type text to its case; the match is case-sensitive, so "Episode" gives none.
 */
#include "core/DiscoverPlugType.h"

namespace radio {

std::optional<DiscoverPlugType> DiscoverPlugType::fromText(std::string_view text) {
    if (text == "episode") return episode;
    if (text == "series") return series;
    if (text == "podcastEpisode") return podcastEpisode;
    if (text == "podcast") return podcast;
    // The text "unknown" ends here too.
    return std::nullopt;
}

}  // namespace radio
