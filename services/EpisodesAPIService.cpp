/*
 * Turns a series id and a season id into one URL and fetches ProgramDO records from it. Both fetch
 * overloads end in the same call, so a change to the request belongs in the longer one.
 */
#include "services/EpisodesAPIService.h"

#include "core/ProgramDO.h"
#include "services/APISupport.h"

namespace radio {

void EpisodesAPIService::fetchEpisodesForSeriesId(const std::string& seriesId, const std::string& seasonId,
                                                  Success success, JsonHttpRequest::Failure failure,
                                                  JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<ProgramDO>(createURLForSeriesId(seriesId, seasonId), std::move(success),
                                            std::move(failure), std::move(finally));
}

// For callers with no final step: an empty function is passed as the finally callback.
void EpisodesAPIService::fetchEpisodesForSeriesId(const std::string& seriesId, const std::string& seasonId,
                                                  Success success, JsonHttpRequest::Failure onError) {
    fetchEpisodesForSeriesId(seriesId, seasonId, std::move(success), std::move(onError), {});
}

// Series "12" and season "3" give "/series/12/seasons/3/Episodes", with the capital E.
std::string EpisodesAPIService::createURLForSeriesId(const std::string& seriesId, const std::string& seasonId) {
    return APISupport::constructAPIUrlForEndpoint("/series/" + APISupport::pathSegment(seriesId) + "/seasons/" +
                                                  APISupport::pathSegment(seasonId) + "/Episodes");
}

}  // namespace radio
