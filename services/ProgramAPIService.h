#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

class ProgramDO;

// One programme, with or without its index points.
struct ProgramAPIService {
    using Success = std::function<void(const std::shared_ptr<ProgramDO>& program)>;

    static void fetchProgramId(const std::string& programId, bool includeIndexPoints, Success success,
                               JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);
    static void fetchProgramId(const std::string& programId, bool includeIndexPoints, Success success,
                               JsonHttpRequest::Failure failure);
    // A programme path the web service handed out, as the endpoint (it gets
    // the server URL, a leading "/" when it lacks one, and the service key).
    static void fetchProgramWithPath(const std::string& path, bool includeIndexPoints, Success success,
                                     JsonHttpRequest::Failure failure);

    static std::string createURLForProgramId(const std::string& programId, bool includeIndexPoints);
    static std::string createURLForProgramPath(const std::string& path, bool includeIndexPoints);
};

}  // namespace radio
