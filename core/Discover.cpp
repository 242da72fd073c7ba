/*
 * Decodes the page's list of section wrappers and filters it on request.
 */
#include "core/Discover.h"

namespace radio {

base::Decoded<Discover> Discover::decode(base::JsonDecoder& json) {
    Discover page;
    json.require("sections", page.sections_, base::ElementRule::dropElement);
    return json.finish(std::move(page));
}

// Returns copies built anew on each call, so changing the result leaves the page as it was.
std::vector<DiscoverSectionWrapper> Discover::knownSections() const {
    std::vector<DiscoverSectionWrapper> known;
    for (auto& wrapper : sections_)
        if (wrapper.type() != DiscoverSectionType::unknown) known.push_back(wrapper);
    return known;
}

}  // namespace radio
