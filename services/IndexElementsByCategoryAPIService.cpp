/*
 * Requests the index of one category: builds the address from the category id, then leaves the
 * transfer, the reading into IndexElementDO records and the callbacks to ServiceRequest.
 */
#include "services/IndexElementsByCategoryAPIService.h"

#include "core/IndexElementDO.h"
#include "services/APISupport.h"

namespace radio {

namespace {

constexpr const char* kMedium = "radio";

}  // namespace

void IndexElementsByCategoryAPIService::fetchIndexElementsInCategory(const std::string& categoryId, Success success,
                                                                     JsonHttpRequest::Failure failure,
                                                                     JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<IndexElementDO>(createURLForCategory(categoryId), std::move(success),
                                                 std::move(failure), std::move(finally));
}

std::string IndexElementsByCategoryAPIService::createURLForCategory(const std::string& categoryId) {
    // The id goes through pathSegment because it fills a single segment of the path: id 12 gives
    // medium/radio/categories/12/indexelements. Both filters are sent as the text false, not left
    // out.
    return APISupport::constructAPIUrlForEndpoint(
        std::string("medium/") + kMedium + "/categories/" + APISupport::pathSegment(categoryId) + "/indexelements",
        base::Dictionary{{"onlyOnDemandRights", "false"}, {"inSuperUniverse", "false"}});
}

}  // namespace radio
