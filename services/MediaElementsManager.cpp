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
    std::string token = tokenForProgramId(elementId);
    addOneShotListener(target, std::move(selector), token);
    const void* listener = target.get();
    auto sender = managerClass("MediaElementsManager");
    MediaElementsAPIService::fetchMediaElement(
        elementId,
        [listener, token, sender](const Records<MediaElementDO>& elements) {
            answerOneShot(listener, arrayPayload(elements), token, sender);
        },
        [listener, token, sender](const base::ErrorPtr& error) {
            answerOneShot(listener, ErrorPayload::valueFor(error), token, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
