/*
 * Fetches one programme, either by id or by a ready path. An id is first turned into a path under
 * /programs/, so both ways meet in createURLForProgramPath, and both answers are mapped to one
 * ProgramDO.
 */
#include "services/ProgramAPIService.h"

#include "core/ProgramDO.h"
#include "services/APISupport.h"

namespace radio {

void ProgramAPIService::fetchProgramId(const std::string& programId, bool includeIndexPoints, Success success,
                                       JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecord<ProgramDO>(createURLForProgramId(programId, includeIndexPoints), std::move(success),
                                           std::move(failure), std::move(finally));
}

void ProgramAPIService::fetchProgramId(const std::string& programId, bool includeIndexPoints, Success success,
                                       JsonHttpRequest::Failure failure) {
    // Same request as above, with no finally step.
    fetchProgramId(programId, includeIndexPoints, std::move(success), std::move(failure), {});
}

void ProgramAPIService::fetchProgramWithPath(const std::string& path, bool includeIndexPoints, Success success,
                                             JsonHttpRequest::Failure failure) {
    ServiceRequest::fetchRecord<ProgramDO>(createURLForProgramPath(path, includeIndexPoints), std::move(success),
                                           std::move(failure));
}

std::string ProgramAPIService::createURLForProgramId(const std::string& programId, bool includeIndexPoints) {
    // Only the id goes through pathSegment; a path given to fetchProgramWithPath is passed on
    // unchanged.
    return createURLForProgramPath("/programs/" + APISupport::pathSegment(programId), includeIndexPoints);
}

std::string ProgramAPIService::createURLForProgramPath(const std::string& path, bool includeIndexPoints) {
    // The flag is sent in both cases, so false goes out as includeindexpoints=false and is not
    // left to the server's default.
    return APISupport::constructAPIUrlForEndpoint(
        path, base::Dictionary{{"includeindexpoints", includeIndexPoints ? "true" : "false"}});
}

}  // namespace radio
