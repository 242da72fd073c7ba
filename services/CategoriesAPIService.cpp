/*
 * Requests the category list of one fixed medium as CategoryDO records and hands the caller's
 * three callbacks straight on to ServiceRequest.
 */
#include "services/CategoriesAPIService.h"

#include "core/CategoryDO.h"
#include "services/APISupport.h"

namespace radio {

namespace {

constexpr const char* kMedium = "radio";

}  // namespace

void CategoriesAPIService::fetchAvailableCategoriesOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                                             JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<CategoryDO>(createURLForCategories(), std::move(success), std::move(failure),
                                             std::move(finally));
}

std::string CategoriesAPIService::createURLForCategories() {
    // The std::string makes each + join text. With kMedium the path becomes
    // "medium/radio/categories", with no leading slash.
    return APISupport::constructAPIUrlForEndpoint(std::string("medium/") + kMedium + "/categories");
}

}  // namespace radio
