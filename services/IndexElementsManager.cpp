/*
 * Fetches the whole index and broadcasts the outcome on one fixed token. Listeners register
 * independently of the fetch, so one that wants the answer must be registered before it is posted.
 */
#include "services/IndexElementsManager.h"

#include "core/IndexElementsModel.h"
#include "services/ErrorPayload.h"
#include "services/IndexElementsAPIService.h"

namespace radio {

void IndexElementsManager::addListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
}

base::ObserverToken IndexElementsManager::listen(Selector selector) { return BaseManager::listen(kToken, std::move(selector)); }

void IndexElementsManager::removeListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

void IndexElementsManager::fetchIndexElements() {
    // Made once and captured by both blocks, so a result and an error are posted with the same
    // sender and token. A listener has to tell them apart by the value it receives.
    auto sender = managerClass("IndexElementsManager");
    IndexElementsAPIService::fetchIndexElementsOnSuccess(
        [sender](const Records<IndexElementDO>& elements) {
            postNotificationWithData(base::Value(IndexElementsModel::modelWithData(elements)), kToken, sender);
        },
        [sender](const base::ErrorPtr& error) {
            postNotificationWithData(ErrorPayload::valueFor(error), kToken, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
