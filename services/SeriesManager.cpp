#include "services/SeriesManager.h"

#include "core/SeriesDO.h"
#include "services/ErrorPayload.h"
#include "services/SeriesAPIService.h"

namespace radio {

std::string SeriesManager::tokenForSeries(const std::string& seriesId) {
    return std::string(kTokenPrefix) + "_" + seriesId;
}

void SeriesManager::fetchSeriesWithId(const std::string& seriesId, const Target& target, Selector selector) {
    std::string token = tokenForSeries(seriesId);
    addOneShotListener(target, std::move(selector), token);
    const void* listener = target.get();
    auto sender = managerClass("SeriesManager");
    SeriesAPIService::fetchSeriesId(
        seriesId, true,
        [listener, token, sender](const std::shared_ptr<SeriesDO>& series) {
            answerOneShot(listener, base::Value(series), token, sender);
        },
        [listener, token, sender](const base::ErrorPtr& error) {
            answerOneShot(listener, ErrorPayload::valueFor(error), token, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
