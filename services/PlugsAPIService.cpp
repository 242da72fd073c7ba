/*
 * Requests the front page plugs from the web service and hands the answer, mapped to PlugDO
 * records, to the caller's callbacks.
 */
#include "services/PlugsAPIService.h"

#include "core/PlugDO.h"
#include "core/RuntimeSettings.h"
#include "services/APISupport.h"

namespace radio {

void PlugsAPIService::fetchPlugsOnSuccess(Success success, JsonHttpRequest::Failure failure,
                                          JsonHttpRequest::Finally finally) {
    ServiceRequest::fetchRecords<PlugDO>(createURLForPlugs(), std::move(success), std::move(failure),
                                         std::move(finally));
}

std::string PlugsAPIService::createURLForPlugs() {
    // The list length is read from RuntimeSettings on each call, so a changed setting applies from
    // the next fetch.
    return APISupport::constructAPIUrlForEndpoint(
        "/medium/radio/plugs", base::Dictionary{{"maxnumber", RuntimeSettings::defaultNumberOfPlugs()}});
}

}  // namespace radio
