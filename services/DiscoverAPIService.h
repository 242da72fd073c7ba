#pragma once

#include "core/Discover.h"

#include "rx/Observable.h"

namespace radio {

// The Discover page from its endpoint "radio/pages/discover". The stream
// sends the one page and never completes, or fails; disposing of a
// subscription cancels its request.
struct DiscoverAPIService {
    static rx::Observable<Discover> fetchDiscover();
};

}  // namespace radio
