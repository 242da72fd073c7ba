#pragma once

#include "rx/Observable.h"

#include <memory>
#include <string>
#include <utility>

namespace radio {

class ProgramDO;
class SeriesDO;

// SeriesAPIService as streams. Each stream sends its one value and never
// completes, or fails; disposing of a subscription drops the answer but
// leaves the request running.
struct SeriesAPIServiceRX {
    static rx::Observable<std::shared_ptr<SeriesDO>> fetchSeries(const std::string& seriesId,
                                                                 bool onlyOnDemandRightsSeasons);
    // The series (all seasons) and the programme (no index points), asked
    // together and sent as one pair once both have come; either failure
    // fails the stream.
    static rx::Observable<std::pair<std::shared_ptr<SeriesDO>, std::shared_ptr<ProgramDO>>>
    fetchSeriesAndProgram(const std::string& seriesId, const std::string& programId);
};

}  // namespace radio
