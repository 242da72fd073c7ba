/*
 * Runs a JSON request and sorts its result into a mapping or a failure.
 */
#include "services/ServiceRequest.h"

#include "services/NSUrlRequestFactory.h"

namespace radio {

void ServiceRequest::send(const std::string& url, Map map, JsonHttpRequest::Failure failure,
                          JsonHttpRequest::Finally finally) {
    // The failure goes into both closures, since either may need it; it may be empty, but the
    // mapping is called unchecked.
    JsonHttpRequest::getDataUsingRequest(
        NSUrlRequestFactory::createRequestAgainstUrl(url),
        [map = std::move(map), failure](const base::Value& value) {
            if (value.isAbsent()) {
                if (failure) failure(nullptr);
                return;
            }
            map(value);
        },
        [failure](const base::ErrorPtr& error) {
            if (failure) failure(error);
        },
        std::move(finally));
}

}  // namespace radio
