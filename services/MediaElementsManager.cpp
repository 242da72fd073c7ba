/*
 * Fetches media elements and posts them in one of two ways. fetchMediaElement broadcasts on one
 * fixed token to whoever is registered, whatever the id; fetchMediaElementById ties the answer to
 * a single target and a token holding the id. Errors take the same route as answers in both.
 */
#include "services/MediaElementsManager.h"

#include "core/MediaElementDO.h"
#include "services/ErrorPayload.h"
#include "services/MediaElementsAPIService.h"

namespace radio {

void MediaElementsManager::fetchMediaElement(const std::string& elementId) {
    auto sender = managerClass("MediaElementsManager");
    MediaElementsAPIService::fetchMediaElement(
        elementId,
        [sender](const Records<MediaElementDO>& elements) {
            // The token is the same for every id, so it does not tell a listener which request
            // this answers.
            postNotificationWithData(arrayPayload(elements), kToken, sender);
        },
        [sender](const base::ErrorPtr& error) {
            postNotificationWithData(ErrorPayload::valueFor(error), kToken, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

std::string MediaElementsManager::tokenForProgramId(const std::string& elementId) {
    return std::string(kToken) + "_" + elementId;
}

void MediaElementsManager::fetchMediaElementById(const std::string& elementId, const Target& target,
                                                 Selector selector) {
    auto oneShot = BaseManager::oneShot(target, std::move(selector), tokenForProgramId(elementId), "MediaElementsManager");
    // The lambda takes its own copy of answer, since oneShot ends with this method.
    MediaElementsAPIService::fetchMediaElement(
        elementId,
        [answer = oneShot.answer](const Records<MediaElementDO>& elements) { answer(arrayPayload(elements)); },
        oneShot.fail, [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
