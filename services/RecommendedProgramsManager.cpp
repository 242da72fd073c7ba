/*
 * Fetches the recommended programmes and broadcasts the result to whoever listens on kToken.
 * Success and failure share that token, so a listener must check whether the notification carries
 * an array or an error.
 */
#include "services/RecommendedProgramsManager.h"

#include "core/ProgramDO.h"
#include "services/ErrorPayload.h"
#include "services/RecommendedProgramsAPIService.h"

namespace radio {

// The token is fixed here, so callers name only the observer and the selector, and cannot register
// under a different token by mistake.
void RecommendedProgramsManager::addListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
}

base::ObserverToken RecommendedProgramsManager::listen(Selector selector) { return BaseManager::listen(kToken, std::move(selector)); }

void RecommendedProgramsManager::removeListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

void RecommendedProgramsManager::fetchRecommendedPrograms() {
    auto sender = managerClass("RecommendedProgramsManager");
    RecommendedProgramsAPIService::fetchRecommendedOnSuccess(
        [sender](const Records<ProgramDO>& elements) {
            postNotificationWithData(arrayPayload(elements), kToken, sender);
        },
        [sender](const base::ErrorPtr& error) {
            postNotificationWithData(ErrorPayload::valueFor(error), kToken, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
