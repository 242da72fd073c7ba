/*
 * Declares the request for one series by its id, reported through callbacks, with a flag that is
 * passed on to the web service in the query.
 */
#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

class SeriesDO;

// One series with its seasons.
struct SeriesAPIService {
    using Success = std::function<void(const std::shared_ptr<SeriesDO>& series)>;

    static void fetchSeriesId(const std::string& seriesId, bool onlyOnDemandRightsSeasons, Success success,
                              JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);
    // The same fetch for callers that need no finally step.
    static void fetchSeriesWithID(const std::string& seriesId, bool onlyOnDemandRightsSeasons, Success success,
                                  JsonHttpRequest::Failure failure);

    static std::string createURLForSeriesId(const std::string& seriesId, bool onlyOnDemandRightsSeasons);
};

}  // namespace radio
