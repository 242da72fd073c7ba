/*
 * Requests a channel's live elements, either the full list or the /now variant, through one shared
 * function. On the way out the national channel id may be swapped for the default district's; on
 * the way back the records are reversed before the caller's success block sees them.
 */
#include "services/LiveelementsAPIService.h"

#include "core/LiveElementDO.h"
#include "core/RuntimeSettings.h"
#include "services/APISupport.h"

namespace radio {

namespace {

// Each edition's national channel whose live elements come per district.
constexpr const char* kYoxNationalDistrictChannelID = "yox1";
constexpr const char* kKaloNationalDistrictChannelID = "kalo4";

// The comparison uses the running edition's national id alone: in the Yox edition yox1 becomes the
// default district channel, while kalo4 passes through unchanged.
std::string requestedChannelId(const std::string& channelId) {
    const char* national = RuntimeSettings::isYox() ? kYoxNationalDistrictChannelID : kKaloNationalDistrictChannelID;
    return channelId == national ? RuntimeSettings::defaultDistrictChannelID() : channelId;
}

}  // namespace

void LiveelementsAPIService::fetchLiveElementsForChannelId(const std::string& channelId, Success success,
                                                           JsonHttpRequest::Failure failure,
                                                           JsonHttpRequest::Finally finally) {
    fetchElementsForChannelId(channelId, false, std::move(success), std::move(failure), std::move(finally));
}

void LiveelementsAPIService::fetchNowElementsForChannelId(const std::string& channelId, Success success,
                                                          JsonHttpRequest::Failure failure,
                                                          JsonHttpRequest::Finally finally) {
    fetchElementsForChannelId(channelId, true, std::move(success), std::move(failure), std::move(finally));
}

void LiveelementsAPIService::fetchElementsForChannelId(const std::string& channelId, bool onlyNow, Success success,
                                                       JsonHttpRequest::Failure failure,
                                                       JsonHttpRequest::Finally finally) {
    // Records A, B, C reach success as C, B, A. Finally is passed on unwrapped, so the raw value
    // it receives is not reversed. Callers that need a certain order for equal start times depend
    // on this step.
    ServiceRequest::fetchRecords<LiveElementDO>(
        createURLForChannelId(requestedChannelId(channelId), onlyNow),
        [success = std::move(success)](const Records<LiveElementDO>& elements) {
            // The wrapper itself is a filled function even when success is empty, so the check has
            // to be made here; calling an empty std::function throws.
            if (!success) return;
            Records<LiveElementDO> reversed(elements.rbegin(), elements.rend());
            success(reversed);
        },
        std::move(failure), std::move(finally));
}

// Uses the id as given, since the district swap has already been made by the caller. Channel 7
// gives /channels/7/liveelements, with /now added when onlyNow is set.
std::string LiveelementsAPIService::createURLForChannelId(const std::string& channelId, bool onlyNow) {
    std::string endpoint = "/channels/" + APISupport::pathSegment(channelId) + "/liveelements";
    if (onlyNow) endpoint += "/now";
    return APISupport::constructAPIUrlForEndpoint(endpoint);
}

}  // namespace radio
