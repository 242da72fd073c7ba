#pragma once

#include "services/ServiceRequest.h"

#include "base/Date.h"

#include <optional>
#include <string>

namespace radio {

class EpgDO;

// A channel's radio guide for one day.
struct EpgForChannelDayAPIService {
    using Success = std::function<void(const Records<EpgDO>& guides)>;

    // Without a date the web service chooses the day.
    static void fetchEpgForChannel(const std::string& channelId, std::optional<base::Date> date, Success success,
                                   JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally);

    // The whole URL: "/epg/<channel>" with "date" as "yyyy-MM-dd" in the
    // device time zone, when a date is given.
    static std::string endPointStringForChannel(const std::string& channelId, std::optional<base::Date> date);
};

}  // namespace radio
