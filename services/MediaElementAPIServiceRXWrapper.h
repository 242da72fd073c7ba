#pragma once

#include "rx/Observable.h"

#include <memory>
#include <string>

namespace radio {

class MediaElementDO;

// MediaElementsAPIService as streams. Each stream sends the first media
// element of the answer and never completes, or fails (an empty answer with
// YoxRadio::defaultError()); disposing of a subscription drops the answer
// but leaves the request running.
struct MediaElementAPIServiceRXWrapper {
    static rx::Observable<std::shared_ptr<MediaElementDO>> fetchMediaElement(const std::string& programId);
    // A link the web service handed out, requested unchanged.
    static rx::Observable<std::shared_ptr<MediaElementDO>> fetchMediaElementWithLink(const std::string& link);
};

}  // namespace radio
