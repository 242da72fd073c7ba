/*
 * Turns one category request into a notification for one requester. BaseManager::oneShot ties the
 * target and selector to the category's token and returns the answer and fail callbacks, which are
 * then given to the API service.
 */
#include "services/IndexElementsByCategoryManager.h"

#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"
#include "services/IndexElementsByCategoryAPIService.h"

namespace radio {

std::string IndexElementsByCategoryManager::tokenForCategory(const std::string& categoryId) {
    // Category 7 gives INDEX_ELEMENTS_TOKEN_7.
    return std::string(kTokenPrefix) + "_" + categoryId;
}

void IndexElementsByCategoryManager::fetchIndexElementsForCategory(const std::string& categoryId, const Target& target,
                                                                   Selector selector) {
    auto oneShot = BaseManager::oneShot(target, std::move(selector), tokenForCategory(categoryId),
                                        "IndexElementsByCategoryManager");
    // The success block copies answer, since the local oneShot may be gone when the reply arrives.
    // The finally block is empty because success and failure already cover the outcome.
    IndexElementsByCategoryAPIService::fetchIndexElementsInCategory(
        categoryId,
        [answer = oneShot.answer](const Records<IndexElementDO>& elements) {
            answer(base::Value(IndexElementsModel::modelWithData(elements)));
        },
        oneShot.fail, [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
