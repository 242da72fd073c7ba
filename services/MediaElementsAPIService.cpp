/*
 * Requests media elements by id or by link and hands them over as a list or as the first element
 * alone. The public fetches all go through fetchElements, which sends the request and maps the
 * answer; the single-element variants only wrap their callback with firstOf. Ids are turned into
 * an API address first, while links skip that step.
 */
#include "services/MediaElementsAPIService.h"

#include "core/MediaElementDO.h"
#include "services/APISupport.h"

namespace radio {

namespace {

Records<MediaElementDO> mapElements(const base::Value& value) {
    if (value.isArray()) return MediaElementDO::createArrayFrom(value);
    return MediaElementDO::createArrayFrom(base::Value(base::Array{value}));
}

// The common fetch, where a missing success callback counts as a missing value.
void fetchElements(const std::string& url, MediaElementsAPIService::ArraySuccess success,
                   JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally) {
    // The failure callback is copied, not moved, because the success lambda needs it as well.
    ServiceRequest::send(
        url,
        [success, failure](const base::Value& value) {
            if (!success) {
                // The request itself succeeded, so there is no error to pass: failure handlers
                // must accept null.
                if (failure) failure(nullptr);
                return;
            }
            success(mapElements(value));
        },
        failure, std::move(finally));
}

MediaElementsAPIService::ArraySuccess firstOf(MediaElementsAPIService::Success success) {
    // An empty callback has to stay empty: wrapped in a lambda it would look set, slip past the
    // check in fetchElements and throw when called.
    if (!success) return nullptr;
    return [success = std::move(success)](const Records<MediaElementDO>& elements) {
        success(elements.empty() ? nullptr : elements.front());
    };
}

}  // namespace

void MediaElementsAPIService::fetchMediaElement(const std::string& elementId, ArraySuccess success,
                                                JsonHttpRequest::Failure failure, JsonHttpRequest::Finally finally) {
    fetchElements(createURLForMediaElement(elementId), std::move(success), std::move(failure), std::move(finally));
}

void MediaElementsAPIService::fetchMediaElement(const std::string& elementId, Success success,
                                                JsonHttpRequest::Failure failure) {
    fetchElements(createURLForMediaElement(elementId), firstOf(std::move(success)), std::move(failure), {});
}

void MediaElementsAPIService::fetchMediaElementWithLink(const std::string& link, Success success,
                                                        JsonHttpRequest::Failure failure) {
    fetchElements(link, firstOf(std::move(success)), std::move(failure), {});
}

std::string MediaElementsAPIService::createURLForMediaElement(const std::string& elementId) {
    return APISupport::constructAPIUrlForEndpoint("/mediaelement/" + APISupport::pathSegment(elementId));
}

}  // namespace radio
