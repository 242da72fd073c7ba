/*
 * Turns the callback calls of MediaElementsAPIService into streams by handing ServiceStreams a
 * lambda that starts the request with the success and failure callbacks it is given.
 */
#include "services/MediaElementAPIServiceRXWrapper.h"

#include "services/MediaElementsAPIService.h"
#include "services/ServiceStreams.h"

namespace radio {

rx::Observable<std::shared_ptr<MediaElementDO>> MediaElementAPIServiceRXWrapper::fetchMediaElement(
    const std::string& programId) {
    return ServiceStreams::callbackRecord<MediaElementDO>([programId](auto success, auto failure) {
        // Three arguments select the overload that delivers a single element; the one for lists
        // also needs a finally callback.
        MediaElementsAPIService::fetchMediaElement(programId, MediaElementsAPIService::Success(std::move(success)),
                                                   std::move(failure));
    });
}

rx::Observable<std::shared_ptr<MediaElementDO>> MediaElementAPIServiceRXWrapper::fetchMediaElementWithLink(
    const std::string& link) {
    return ServiceStreams::callbackRecord<MediaElementDO>([link](auto success, auto failure) {
        MediaElementsAPIService::fetchMediaElementWithLink(link, std::move(success), std::move(failure));
    });
}

}  // namespace radio
