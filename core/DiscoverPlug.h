#pragma once

#include "core/DiscoverEpisode.h"
#include "core/DiscoverLinks.h"
#include "core/DiscoverPlugType.h"
#include "core/DiscoverPodcast.h"
#include "core/DiscoverPodcastEpisode.h"
#include "core/DiscoverSeries.h"

#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// One item of a Discover row: its kind, the payload of each kind present in
// the answer (whatever the type says) and its links, from which the ids the
// Discover page needs are derived.
class DiscoverPlug {
public:
    // Fails without a "_links" object, and for nothing else. The episode's
    // and the podcast episode's id become the plug's item id.
    static base::Decoded<DiscoverPlug> decode(base::JsonDecoder& json);

    DiscoverPlugType type() const { return type_; }
    const std::optional<DiscoverEpisode>& episode() const { return episode_; }
    const std::optional<DiscoverSeries>& series() const { return series_; }
    const std::optional<DiscoverPodcastEpisode>& podcastEpisode() const { return podcastEpisode_; }
    const std::optional<DiscoverPodcast>& podcast() const { return podcast_; }
    const DiscoverLinks& links() const { return links_; }

    // What opens the series or podcast page: the podcast link unchanged for
    // podcast and podcast-episode plugs, else the last piece of the series link.
    std::optional<std::string> seriesOrPodcastId() const;
    // What keys the play state: for a podcast episode the last piece of its
    // link without ".mp3", else the last piece of the series link.
    std::optional<std::string> itemId() const;
    // The piece before the last of the season link; none for a link
    // without "/".
    std::optional<std::string> seasonId() const;

    // Same type and equal links; the payloads are not compared.
    bool operator==(const DiscoverPlug& other) const;

private:
    DiscoverPlugType type_ = DiscoverPlugType::unknown;
    std::optional<DiscoverEpisode> episode_;
    std::optional<DiscoverSeries> series_;
    std::optional<DiscoverPodcastEpisode> podcastEpisode_;
    std::optional<DiscoverPodcast> podcast_;
    DiscoverLinks links_;
};

}  // namespace radio
