/*
 * Declares a stateless service: the callers' callbacks carry the whole result. CategoryDO is just
 * forward-declared, so code that reads the records includes its header.
 */
#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

class CategoryDO;

// The programme categories of the radio medium.
struct CategoriesAPIService {
    using Success = std::function<void(const Records<CategoryDO>& categories)>;

    static void fetchAvailableCategoriesOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                                  JsonHttpRequest::Finally finally);

    static std::string createURLForCategories();
};

}  // namespace radio
