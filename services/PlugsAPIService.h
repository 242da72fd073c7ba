#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

class PlugDO;

// The editorial plugs of the radio front page.
struct PlugsAPIService {
    using Success = std::function<void(const Records<PlugDO>& plugs)>;

    static void fetchPlugsOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                    JsonHttpRequest::Finally finally);

    static std::string createURLForPlugs();
};

}  // namespace radio
