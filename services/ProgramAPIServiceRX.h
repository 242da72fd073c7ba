#pragma once

#include "rx/Observable.h"

#include <memory>
#include <string>

namespace radio {

class ProgramDO;

// ProgramAPIService as streams. Each stream sends its one programme and
// never completes, or fails; disposing of a subscription drops the answer
// but leaves the request running.
struct ProgramAPIServiceRX {
    static rx::Observable<std::shared_ptr<ProgramDO>> fetchProgram(const std::string& programId,
                                                                   bool includeIndexPoints = false);
    // A programme path the web service handed out.
    static rx::Observable<std::shared_ptr<ProgramDO>> fetchProgramWithPath(const std::string& path,
                                                                           bool includeIndexPoints = false);
};

}  // namespace radio
