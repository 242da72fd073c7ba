/*
 * Wraps the callback fetches of ProgramAPIService as streams: callbackRecord supplies the success
 * and failure callbacks, and the lambda starts the request with them.
 */
#include "services/ProgramAPIServiceRX.h"

#include "services/ProgramAPIService.h"
#include "services/ServiceStreams.h"

namespace radio {

rx::Observable<std::shared_ptr<ProgramDO>> ProgramAPIServiceRX::fetchProgram(const std::string& programId,
                                                                             bool includeIndexPoints) {
    // The id is copied into the lambda because the caller's string may be gone by the time the
    // lambda runs.
    return ServiceStreams::callbackRecord<ProgramDO>([programId, includeIndexPoints](auto success, auto failure) {
        ProgramAPIService::fetchProgramId(programId, includeIndexPoints, std::move(success), std::move(failure));
    });
}

rx::Observable<std::shared_ptr<ProgramDO>> ProgramAPIServiceRX::fetchProgramWithPath(const std::string& path,
                                                                                     bool includeIndexPoints) {
    return ServiceStreams::callbackRecord<ProgramDO>([path, includeIndexPoints](auto success, auto failure) {
        ProgramAPIService::fetchProgramWithPath(path, includeIndexPoints, std::move(success), std::move(failure));
    });
}

}  // namespace radio
