#pragma once

#include "core/DiscoverPlug.h"

#include "base/JsonDecoder.h"

#include <string>
#include <vector>

namespace radio {

// The content of one Discover row: its title and its plugs.
class DiscoverSection {
public:
    // Fails without a text "title" or an array "plugs"; a plug that does not
    // decode is left out.
    static base::Decoded<DiscoverSection> decode(base::JsonDecoder& json);

    const std::string& title() const { return title_; }
    // In the order of the answer.
    const std::vector<DiscoverPlug>& plugs() const { return plugs_; }
    // The plugs whose type is known, in their order.
    std::vector<DiscoverPlug> knownPlugs() const;

    bool operator==(const DiscoverSection&) const = default;

private:
    std::string title_;
    std::vector<DiscoverPlug> plugs_;
};

}  // namespace radio
