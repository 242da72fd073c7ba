/*
 * Turns a plugs request into a notification on kToken: a success posts the records as an array, a
 * failure posts the error's payload, so a listener has to tell the two apart by the value it gets.
 */
#include "services/PlugsManager.h"

#include "core/PlugDO.h"
#include "services/ErrorPayload.h"
#include "services/PlugsAPIService.h"

namespace radio {

void PlugsManager::addListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
}

base::ObserverToken PlugsManager::listen(Selector selector) { return BaseManager::listen(kToken, std::move(selector)); }

void PlugsManager::removeListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

void PlugsManager::fetchPlugs() {
    // Captured by value below, since the callbacks may run after this call has returned.
    auto sender = managerClass("PlugsManager");
    PlugsAPIService::fetchPlugsOnSuccess(
        [sender](const Records<PlugDO>& elements) { postNotificationWithData(arrayPayload(elements), kToken, sender); },
        [sender](const base::ErrorPtr& error) {
            postNotificationWithData(ErrorPayload::valueFor(error), kToken, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
