/*
 * Fetches one series by id and maps the answer to a SeriesDO. fetchSeriesWithID makes the same
 * request without a finally step.
 */
#include "services/SeriesAPIService.h"

#include "core/SeriesDO.h"
#include "services/APISupport.h"

namespace radio {

void SeriesAPIService::fetchSeriesId(const std::string& seriesId, bool onlyOnDemandRightsSeasons, Success success,
                                     JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecord<SeriesDO>(createURLForSeriesId(seriesId, onlyOnDemandRightsSeasons), std::move(success),
                                          std::move(failure), std::move(finally));
}

void SeriesAPIService::fetchSeriesWithID(const std::string& seriesId, bool onlyOnDemandRightsSeasons, Success success,
                                         JsonHttpRequest::Failure failure) {
    fetchSeriesId(seriesId, onlyOnDemandRightsSeasons, std::move(success), std::move(failure), {});
}

std::string SeriesAPIService::createURLForSeriesId(const std::string& seriesId, bool onlyOnDemandRightsSeasons) {
    // The id goes through pathSegment before it joins the path. The flag is sent in both cases, so
    // false goes out as onlyOnDemandRightsSeasons=false rather than being left out.
    return APISupport::constructAPIUrlForEndpoint(
        "/series/" + APISupport::pathSegment(seriesId),
        base::Dictionary{{"onlyOnDemandRightsSeasons", onlyOnDemandRightsSeasons ? "true" : "false"}});
}

}  // namespace radio
