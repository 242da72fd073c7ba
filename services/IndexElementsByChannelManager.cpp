/*
 * Fetches one channel's index for one requester: oneShot binds the target and selector to the
 * channel's token, the API service delivers the records, and the success block wraps them in an
 * IndexElementsModel before answering.
 */
#include "services/IndexElementsByChannelManager.h"

#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"
#include "services/IndexElementsChannelAPIService.h"

namespace radio {

std::string IndexElementsByChannelManager::tokenForChannel(const std::string& channelId) {
    // Channel 7 gives INDEX_ELEMENTS_BYCHANNEL_TOKEN_7. The prefix differs from the category
    // manager's, so a category and a channel with the same id do not share a token.
    return std::string(kTokenPrefix) + "_" + channelId;
}

void IndexElementsByChannelManager::fetchIndexElementsForChannel(const std::string& channelId, const Target& target,
                                                                 Selector selector) {
    auto oneShot = BaseManager::oneShot(target, std::move(selector), tokenForChannel(channelId),
                                        "IndexElementsByChannelManager");
    IndexElementsChannelAPIService::fetchIndexElementsForChannelId(
        channelId,
        [answer = oneShot.answer](const Records<IndexElementDO>& elements) {
            answer(base::Value(IndexElementsModel::modelWithData(elements)));
        },
        oneShot.fail, [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
