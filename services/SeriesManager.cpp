/*
 * Fetches one series for a requester by starting SeriesAPIService with callbacks from a one-shot
 * registration, which is made first so that the answer and the error both have a receiver.
 */
#include "services/SeriesManager.h"

#include "core/SeriesDO.h"
#include "services/SeriesAPIService.h"

namespace radio {

// The id "42" gives "SERIES_TOKEN_42".
std::string SeriesManager::tokenForSeries(const std::string& seriesId) {
    return std::string(kTokenPrefix) + "_" + seriesId;
}

void SeriesManager::fetchSeriesWithId(const std::string& seriesId, const Target& target, Selector selector) {
    auto oneShot = BaseManager::oneShot(target, std::move(selector), tokenForSeries(seriesId), "SeriesManager");
    SeriesAPIService::fetchSeriesId(
        seriesId, true,
        [answer = oneShot.answer](const std::shared_ptr<SeriesDO>& series) { answer(base::Value(series)); },
        oneShot.fail, [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
