#include "core/DiscoverSectionLookup.h"

namespace radio {

base::Decoded<DiscoverSectionLookup> DiscoverSectionLookup::decode(base::JsonDecoder& json) {
    DiscoverSectionLookup lookup;
    json.require("_links", lookup.links_);
    json.optional("title", lookup.title_);
    return json.finish(std::move(lookup));
}

bool DiscoverSectionLookup::operator==(const DiscoverSectionLookup& other) const {
    return links_.selfLink() == other.links_.selfLink();
}

}  // namespace radio
