/*
 * Turns the answer to a category request into a notification on kToken, so that a list and an
 * error reach listeners through the same selector. The functions here keep no list and registering
 * starts no fetch, so a caller registers first and then fetches.
 */
#include "services/CategoriesManager.h"

#include "core/CategoryDO.h"
#include "services/CategoriesAPIService.h"
#include "services/ErrorPayload.h"

namespace radio {

void CategoriesManager::addListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
}

base::ObserverToken CategoriesManager::listen(Selector selector) { return BaseManager::listen(kToken, std::move(selector)); }

void CategoriesManager::removeListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

void CategoriesManager::fetchAvailablleCategories() {
    // Captured by value in both callbacks, so either outcome is posted with the same sender.
    auto sender = managerClass("CategoriesManager");
    CategoriesAPIService::fetchAvailableCategoriesOnSuccess(
        [sender](const Records<CategoryDO>& elements) {
            postNotificationWithData(arrayPayload(elements), kToken, sender);
        },
        [sender](const base::ErrorPtr& error) {
            postNotificationWithData(ErrorPayload::valueFor(error), kToken, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
