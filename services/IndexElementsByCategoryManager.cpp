#include "services/IndexElementsByCategoryManager.h"

#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"
#include "services/ErrorPayload.h"
#include "services/IndexElementsByCategoryAPIService.h"

namespace radio {

std::string IndexElementsByCategoryManager::tokenForCategory(const std::string& categoryId) {
    return std::string(kTokenPrefix) + "_" + categoryId;
}

void IndexElementsByCategoryManager::fetchIndexElementsForCategory(const std::string& categoryId, const Target& target,
                                                                   Selector selector) {
    std::string token = tokenForCategory(categoryId);
    addOneShotListener(target, std::move(selector), token);
    const void* listener = target.get();
    auto sender = managerClass("IndexElementsByCategoryManager");
    IndexElementsByCategoryAPIService::fetchIndexElementsInCategory(
        categoryId,
        [listener, token, sender](const Records<IndexElementDO>& elements) {
            answerOneShot(listener, base::Value(IndexElementsModel::modelWithData(elements)), token, sender);
        },
        [listener, token, sender](const base::ErrorPtr& error) {
            answerOneShot(listener, ErrorPayload::valueFor(error), token, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
