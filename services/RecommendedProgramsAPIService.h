/*
 * Declares the fetch of the recommended programmes, which reports through callbacks and passes a
 * list of records on success, and the URL it requests.
 */
#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

class ProgramDO;

// The recommended programmes.
struct RecommendedProgramsAPIService {
    using Success = std::function<void(const Records<ProgramDO>& programs)>;

    static void fetchRecommendedOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                          JsonHttpRequest::Finally finally);

    static std::string createURLForRecommended();
};

}  // namespace radio
