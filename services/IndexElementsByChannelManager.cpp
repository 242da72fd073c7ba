#include "services/IndexElementsByChannelManager.h"

#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"
#include "services/ErrorPayload.h"
#include "services/IndexElementsChannelAPIService.h"

namespace radio {

std::string IndexElementsByChannelManager::tokenForChannel(const std::string& channelId) {
    return std::string(kTokenPrefix) + "_" + channelId;
}

void IndexElementsByChannelManager::fetchIndexElementsForChannel(const std::string& channelId, const Target& target,
                                                                 Selector selector) {
    std::string token = tokenForChannel(channelId);
    addOneShotListener(target, std::move(selector), token);
    const void* listener = target.get();
    auto sender = managerClass("IndexElementsByChannelManager");
    IndexElementsChannelAPIService::fetchIndexElementsForChannelId(
        channelId,
        [listener, token, sender](const Records<IndexElementDO>& elements) {
            answerOneShot(listener, base::Value(IndexElementsModel::modelWithData(elements)), token, sender);
        },
        [listener, token, sender](const base::ErrorPtr& error) {
            answerOneShot(listener, ErrorPayload::valueFor(error), token, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
