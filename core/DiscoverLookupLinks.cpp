/*
 * Decodes the single link that DiscoverSectionLookup passes to its fetcher and compares by.
 */
#include "core/DiscoverLookupLinks.h"

namespace radio {

base::Decoded<DiscoverLookupLinks> DiscoverLookupLinks::decode(base::JsonDecoder& json) {
    DiscoverLookupLinks links;
    json.require("self", links.selfLink_);
    return json.finish(std::move(links));
}

}  // namespace radio
