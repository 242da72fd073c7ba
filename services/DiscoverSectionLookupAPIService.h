#pragma once

#include "core/DiscoverSection.h"

#include "rx/Observable.h"

#include <string>

namespace radio {

// One Discover section that the page names by its "self" link. The link is
// always an endpoint path: it gets the server address and the service key,
// even when it looks like a whole URL. The stream sends the one section and
// never completes, or fails; disposing of a subscription cancels its
// request.
struct DiscoverSectionLookupAPIService {
    static rx::Observable<DiscoverSection> fetchSection(const std::string& link);
};

}  // namespace radio
