/*
 * Offers the series fetch as a stream and joins it with a programme fetch into one pair.
 */
#include "services/SeriesAPIServiceRX.h"

#include "services/ProgramAPIServiceRX.h"
#include "services/SeriesAPIService.h"
#include "services/ServiceStreams.h"

#include "rx/Zip.h"

namespace radio {

rx::Observable<std::shared_ptr<SeriesDO>> SeriesAPIServiceRX::fetchSeries(const std::string& seriesId,
                                                                          bool onlyOnDemandRightsSeasons) {
    return ServiceStreams::callbackRecord<SeriesDO>(
        [seriesId, onlyOnDemandRightsSeasons](auto success, auto failure) {
            SeriesAPIService::fetchSeriesWithID(seriesId, onlyOnDemandRightsSeasons, std::move(success),
                                                std::move(failure));
        });
}

rx::Observable<std::pair<std::shared_ptr<SeriesDO>, std::shared_ptr<ProgramDO>>>
SeriesAPIServiceRX::fetchSeriesAndProgram(const std::string& seriesId, const std::string& programId) {
    // zip sends the pair once both fetches have answered, and a failure of either one fails the
    // whole stream. Both flags are fixed at false, so the programme is requested without its index
    // points.
    return rx::zip(fetchSeries(seriesId, false), ProgramAPIServiceRX::fetchProgram(programId, false));
}

}  // namespace radio
