#pragma once

#include "core/PodcastDO.h"
#include "core/PodcastEpisodesDO.h"

#include "net/URL.h"
#include "rx/Observable.h"

#include <optional>
#include <string>

namespace radio {

// Podcasts and further pages of their episodes, fetched by the links the
// web service hands out. Each stream sends its one record and completes, or
// fails; disposing of a subscription cancels its request.
struct PodcastAPIServiceRX {
    // An absolute link ("http://" or "https://") is requested unchanged,
    // without the service key; anything else is an endpoint path and gets
    // the server address and the service key. None when the text does not
    // make a URL.
    static std::optional<net::URL> constructUrlFromLinkWithLink(const std::string& link);

    // The podcast behind a podcast link, with its first page of episodes.
    static rx::Observable<PodcastDO> fetchPodcast(const std::string& link);
    // The page of episodes behind a page link (PodcastLinks::previous).
    static rx::Observable<PodcastEpisodesDO> fetchEpisodes(const std::string& link);
};

}  // namespace radio
