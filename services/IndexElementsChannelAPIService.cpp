/*
 * Requests the index of one channel's programmes: the channel id becomes part of the address, and
 * ServiceRequest does the transfer, reads IndexElementDO records and runs the caller's callbacks.
 */
#include "services/IndexElementsChannelAPIService.h"

#include "core/IndexElementDO.h"
#include "services/APISupport.h"

namespace radio {

namespace {

constexpr const char* kMedium = "radio";

}  // namespace

void IndexElementsChannelAPIService::fetchIndexElementsForChannelId(const std::string& channelId, Success success,
                                                                    JsonHttpRequest::Failure failure,
                                                                    JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<IndexElementDO>(createURLForChannelId(channelId), std::move(success),
                                                 std::move(failure), std::move(finally));
}

std::string IndexElementsChannelAPIService::createURLForChannelId(const std::string& channelId) {
    // Channel 7 gives medium/radio/channels/7/indexelements. Here onlyOnDemandRights is sent as
    // true, while the category request sends false, so the two lists are filtered by different
    // rules.
    return APISupport::constructAPIUrlForEndpoint(
        std::string("medium/") + kMedium + "/channels/" + APISupport::pathSegment(channelId) + "/indexelements",
        base::Dictionary{{"onlyOnDemandRights", "true"}});
}

}  // namespace radio
