#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

class LiveElementDO;

// What is and was on air on a channel.
struct LiveelementsAPIService {
    using Success = std::function<void(const Records<LiveElementDO>& elements)>;

    static void fetchLiveElementsForChannelId(const std::string& channelId, Success success,
                                              JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);
    static void fetchNowElementsForChannelId(const std::string& channelId, Success success,
                                             JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);
    // The national channel with district variants is asked for under the
    // default district channel. Success gets the elements last one first.
    static void fetchElementsForChannelId(const std::string& channelId, bool onlyNow, Success success,
                                          JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);

    static std::string createURLForChannelId(const std::string& channelId, bool onlyNow);
};

}  // namespace radio
