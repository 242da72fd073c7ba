/*
 * Declares the request for the index of the whole radio medium, with its URL builder callable on
 * its own.
 */
#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

// Named here just as the argument of Records; the .cpp includes the full type for fetchRecords.
class IndexElementDO;

// The A-to-Z index of every radio programme.
struct IndexElementsAPIService {
    using Success = std::function<void(const Records<IndexElementDO>& elements)>;

    static void fetchIndexElementsOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                            JsonHttpRequest::Finally finally);

    static std::string createURLForIndexElements();
};

}  // namespace radio
