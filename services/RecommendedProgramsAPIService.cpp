/*
 * Requests the recommended programmes and delivers them as ProgramDO records through the caller's
 * callbacks; the list length is taken from RuntimeSettings.
 */
#include "services/RecommendedProgramsAPIService.h"

#include "core/ProgramDO.h"
#include "core/RuntimeSettings.h"
#include "services/APISupport.h"

namespace radio {

void RecommendedProgramsAPIService::fetchRecommendedOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                                              JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<ProgramDO>(createURLForRecommended(), std::move(success), std::move(failure),
                                            std::move(finally));
}

std::string RecommendedProgramsAPIService::createURLForRecommended() {
    // This endpoint has no leading slash of its own; constructAPIUrlForEndpoint puts one in when
    // it is lacking.
    return APISupport::constructAPIUrlForEndpoint(
        "medium/radio/recommendedprograms",
        base::Dictionary{{"maxnumber", RuntimeSettings::defaultNumberOfRecommended()}});
}

}  // namespace radio
