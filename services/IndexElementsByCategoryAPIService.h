/*
 * Declares the request for the index of one category, with its URL builder callable on its own.
 */
#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

// The declaration is enough for the Success signature; code that reads the elements includes
// core/IndexElementDO.h itself.
class IndexElementDO;

// The A-to-Z index of one category.
struct IndexElementsByCategoryAPIService {
    using Success = std::function<void(const Records<IndexElementDO>& elements)>;

    static void fetchIndexElementsInCategory(const std::string& categoryId, Success success,
                                             JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);

    static std::string createURLForCategory(const std::string& categoryId);
};

}  // namespace radio
