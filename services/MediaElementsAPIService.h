#pragma once

#include "services/ServiceRequest.h"

#include <string>

namespace radio {

class MediaElementDO;

// The playable element of a programme or a channel. The answer may be an
// array or one object; an object counts as an array of one.
struct MediaElementsAPIService {
    using ArraySuccess = std::function<void(const Records<MediaElementDO>& elements)>;
    // The first element, or none for an empty answer.
    using Success = std::function<void(const std::shared_ptr<MediaElementDO>& element)>;

    static void fetchMediaElement(const std::string& elementId, ArraySuccess success, JsonHttpRequest::Failure failure,
                                  JsonHttpRequest::Finally finally);
    static void fetchMediaElement(const std::string& elementId, Success success, JsonHttpRequest::Failure failure);
    // A link the web service handed out, requested unchanged (no service
    // key). Only http and https links are requested; any other is a failure.
    static void fetchMediaElementWithLink(const std::string& link, Success success, JsonHttpRequest::Failure failure);

    static std::string createURLForMediaElement(const std::string& elementId);
};

}  // namespace radio
