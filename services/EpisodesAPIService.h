/*
 * Declares the season fetch, with or without a final callback, and the URL it uses.
 */
#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

// A forward declaration is enough here; the source file includes the full type.
class ProgramDO;

// The episodes of one season of a series.
struct EpisodesAPIService {
    using Success = std::function<void(const Records<ProgramDO>& episodes)>;

    static void fetchEpisodesForSeriesId(const std::string& seriesId, const std::string& seasonId, Success success,
                                         JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);
    // Passes an empty finally callback to the overload above.
    static void fetchEpisodesForSeriesId(const std::string& seriesId, const std::string& seasonId, Success success,
                                         JsonHttpRequest::Failure onError);

    // Each id becomes its own path segment.
    static std::string createURLForSeriesId(const std::string& seriesId, const std::string& seasonId);
};

}  // namespace radio
