/*
 * Fetches the live elements of one channel and broadcasts the outcome, list or error alike, on a
 * token made from the channel id. Registering, fetching and removing all build that token through
 * tokenForChannelId, so the same id text must be used for each. A listener should be registered
 * before the fetch, since the answer is posted once and nothing is kept here for latecomers.
 */
#include "services/LiveelementsManager.h"

#include "core/LiveElementDO.h"
#include "services/ErrorPayload.h"
#include "services/LiveelementsAPIService.h"

namespace radio {

std::string LiveelementsManager::tokenForChannelId(const std::string& channelId) {
    return std::string(kTokenPrefix) + channelId;
}

void LiveelementsManager::fetchLiveelementsForChannelId(const std::string& channelId) {
    // Token and sender are copied into both callbacks, which therefore hold no reference to the
    // arguments.
    std::string token = tokenForChannelId(channelId);
    auto sender = managerClass("LiveelementsManager");
    LiveelementsAPIService::fetchLiveElementsForChannelId(
        channelId,
        [token, sender](const Records<LiveElementDO>& elements) {
            postNotificationWithData(arrayPayload(elements), token, sender);
        },
        [token, sender](const base::ErrorPtr& error) {
            postNotificationWithData(ErrorPayload::valueFor(error), token, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

void LiveelementsManager::addListenerForChannelId(const std::string& channelId, const void* observer,
                                                  Selector selector) {
    addListener(observer, std::move(selector), tokenForChannelId(channelId));
}

base::ObserverToken LiveelementsManager::listenForChannelId(const std::string& channelId, Selector selector) {
    return listen(tokenForChannelId(channelId), std::move(selector));
}

void LiveelementsManager::removeListenerForChannelId(const std::string& channelId, const void* observer) {
    removeListener(observer, tokenForChannelId(channelId));
}

}  // namespace radio
