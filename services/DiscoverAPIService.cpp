/*
 * Makes one record request: a closure gives the address, and nothing is to follow the value.
 */
#include "services/DiscoverAPIService.h"

#include "services/ServiceStreams.h"

namespace radio {

rx::Observable<Discover> DiscoverAPIService::fetchDiscover() {
    return ServiceStreams::recordRequest<Discover>(
        [] { return ServiceStreams::endpointURL("radio/pages/discover"); },
        ServiceStreams::AfterValue::nothing);
}

}  // namespace radio
