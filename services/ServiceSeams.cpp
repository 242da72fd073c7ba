#include "services/ServiceSeams.h"

#include "core/DiscoverSectionLookup.h"
#include "core/RuntimeSettings.h"
#include "services/DiscoverSectionLookupAPIService.h"
#include "services/NSUrlRequestFactory.h"

namespace radio {

void ServiceSeams::install() {
    // Once per process: later calls must not replace a function that
    // another thread may be calling.
    static const bool installed = [] {
        RuntimeSettings::setCustomUserAgentSource(&NSUrlRequestFactory::customUserAgent);
        DiscoverSectionLookup::setSectionFetcher(&DiscoverSectionLookupAPIService::fetchSection);
        return true;
    }();
    (void)installed;
}

}  // namespace radio
