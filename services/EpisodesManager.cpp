#include "services/EpisodesManager.h"

#include "core/ProgramDO.h"
#include "services/EpisodesAPIService.h"
#include "services/ErrorPayload.h"

namespace radio {

std::string EpisodesManager::tokenForSeries(const std::string& seriesId, const std::string& seasonId) {
    return std::string(kTokenPrefix) + "_" + seriesId + "_" + seasonId;
}

void EpisodesManager::fetchEpisodesForSeriesId(const std::string& seriesId, const std::string& seasonId,
                                               const Target& target, Selector selector) {
    std::string token = tokenForSeries(seriesId, seasonId);
    addOneShotListener(target, std::move(selector), token);
    const void* listener = target.get();
    auto sender = managerClass("EpisodesManager");
    EpisodesAPIService::fetchEpisodesForSeriesId(
        seriesId, seasonId,
        [listener, token, sender](const Records<ProgramDO>& episodes) {
            answerOneShot(listener, arrayPayload(episodes), token, sender);
        },
        [listener, token, sender](const base::ErrorPtr& error) {
            answerOneShot(listener, ErrorPayload::valueFor(error), token, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
