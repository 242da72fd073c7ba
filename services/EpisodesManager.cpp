/*
 * Joins a web request to a one-shot listener: the token names the season, and the listener's
 * answer and fail functions become the request's callbacks.
 */
#include "services/EpisodesManager.h"

#include "core/ProgramDO.h"
#include "services/EpisodesAPIService.h"

namespace radio {

// Series "12" and season "3" give "EPISODES_TOKEN_12_3".
std::string EpisodesManager::tokenForSeries(const std::string& seriesId, const std::string& seasonId) {
    return std::string(kTokenPrefix) + "_" + seriesId + "_" + seasonId;
}

void EpisodesManager::fetchEpisodesForSeriesId(const std::string& seriesId, const std::string& seasonId,
                                               const Target& target, Selector selector) {
    // Made before the request, which needs both of its callbacks.
    auto oneShot = BaseManager::oneShot(target, std::move(selector), tokenForSeries(seriesId, seasonId), "EpisodesManager");
    EpisodesAPIService::fetchEpisodesForSeriesId(
        seriesId, seasonId,
        [answer = oneShot.answer](const Records<ProgramDO>& episodes) { answer(arrayPayload(episodes)); },
        oneShot.fail, [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
