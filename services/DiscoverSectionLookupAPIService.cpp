/*
 * Makes the same kind of request for a link from the caller, captured by value so the closure can
 * outlive the argument.
 */
#include "services/DiscoverSectionLookupAPIService.h"

#include "services/ServiceStreams.h"

namespace radio {

rx::Observable<DiscoverSection> DiscoverSectionLookupAPIService::fetchSection(const std::string& link) {
    return ServiceStreams::recordRequest<DiscoverSection>(
        [link] { return ServiceStreams::endpointURL(link); },
        ServiceStreams::AfterValue::nothing);
}

}  // namespace radio
