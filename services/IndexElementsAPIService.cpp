/*
 * Requests the index of the whole radio medium at the endpoint medium/radio/indexelements.
 * ServiceRequest reads the answer into IndexElementDO records, and the three callbacks are moved
 * on to it untouched, so results and errors are handled by the caller.
 */
#include "services/IndexElementsAPIService.h"

#include "core/IndexElementDO.h"
#include "services/APISupport.h"

namespace radio {

namespace {

constexpr const char* kMedium = "radio";

}  // namespace

void IndexElementsAPIService::fetchIndexElementsOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                                          JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<IndexElementDO>(createURLForIndexElements(), std::move(success), std::move(failure),
                                                 std::move(finally));
}

std::string IndexElementsAPIService::createURLForIndexElements() {
    return APISupport::constructAPIUrlForEndpoint(std::string("medium/") + kMedium + "/indexelements");
}

}  // namespace radio
