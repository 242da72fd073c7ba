/*
 * Builds a guide URL from a channel and an optional day, then hands it with the caller's three
 * callbacks to the generic record fetch, which is told to read EpgDO records.
 */
#include "services/EpgForChannelDayAPIService.h"

#include "core/EpgDO.h"
#include "core/YoxDateFormatter.h"
#include "services/APISupport.h"

namespace radio {

void EpgForChannelDayAPIService::fetchEpgForChannel(const std::string& channelId, std::optional<base::Date> date,
                                                    Success success, JsonHttpRequest::Failure failure,
                                                    JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<EpgDO>(endPointStringForChannel(channelId, date), std::move(success),
                                        std::move(failure), std::move(finally));
}

// Channel "p1" without a date gives the endpoint "/epg/p1" and an empty parameter dictionary.
std::string EpgForChannelDayAPIService::endPointStringForChannel(const std::string& channelId,
                                                                 std::optional<base::Date> date) {
    base::Value parameters = base::Value::dictionary();
    // No date means no "date" parameter at all, not an empty one.
    if (date) parameters.set("date", YoxDateFormatter::timeStringYYYY_MM_DD(*date));
    return APISupport::constructAPIUrlForEndpoint("/epg/" + APISupport::pathSegment(channelId), parameters);
}

}  // namespace radio
