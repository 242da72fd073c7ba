/*
 * Declares the request for the index of one channel's programmes, with its URL builder callable on
 * its own.
 */
#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

// Success takes the records by reference, so this header needs no more than the name.
class IndexElementDO;

// The A-to-Z index of one channel's programmes.
struct IndexElementsChannelAPIService {
    using Success = std::function<void(const Records<IndexElementDO>& elements)>;

    static void fetchIndexElementsForChannelId(const std::string& channelId, Success success,
                                               JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);

    static std::string createURLForChannelId(const std::string& channelId);
};

}  // namespace radio
