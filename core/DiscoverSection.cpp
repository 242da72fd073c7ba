/*
 * Decodes a row's title and plugs and filters the plugs on request.
 */
#include "core/DiscoverSection.h"

namespace radio {

base::Decoded<DiscoverSection> DiscoverSection::decode(base::JsonDecoder& json) {
    DiscoverSection section;
    json.require("title", section.title_);
    json.require("plugs", section.plugs_, base::ElementRule::dropElement);
    return json.finish(std::move(section));
}

// A plug of unknown type stays in plugs_ and is skipped only here, so an index into this result
// may not fit plugs().
std::vector<DiscoverPlug> DiscoverSection::knownPlugs() const {
    std::vector<DiscoverPlug> known;
    for (auto& plug : plugs_)
        if (plug.type() != DiscoverPlugType::unknown) known.push_back(plug);
    return known;
}

}  // namespace radio
