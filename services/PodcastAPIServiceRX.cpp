/*
 * Turns podcast links into streams of one record. Both fetches share one helper and differ only in
 * the record type it is given.
 */
#include "services/PodcastAPIServiceRX.h"

#include "services/ServiceStreams.h"

namespace radio {

namespace {

bool isAbsoluteLink(const std::string& link) { return link.starts_with("http://") || link.starts_with("https://"); }

template <class T>
rx::Observable<T> fetch(const std::string& link) {
    // The URL is built inside the lambda, which owns a copy of the link, so the caller's string
    // need not outlive this call.
    return ServiceStreams::recordRequest<T>([link] { return PodcastAPIServiceRX::constructUrlFromLinkWithLink(link); },
                                            ServiceStreams::AfterValue::complete);
}

}  // namespace

std::optional<net::URL> PodcastAPIServiceRX::constructUrlFromLinkWithLink(const std::string& link) {
    if (isAbsoluteLink(link)) return net::URL::parse(link);
    return ServiceStreams::endpointURL(link);
}

rx::Observable<PodcastDO> PodcastAPIServiceRX::fetchPodcast(const std::string& link) { return fetch<PodcastDO>(link); }

rx::Observable<PodcastEpisodesDO> PodcastAPIServiceRX::fetchEpisodes(const std::string& link) {
    return fetch<PodcastEpisodesDO>(link);
}

}  // namespace radio
