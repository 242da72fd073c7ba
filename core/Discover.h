#pragma once

#include "core/DiscoverSectionWrapper.h"

#include "base/JsonDecoder.h"

#include <vector>

namespace radio {

// The editorial Discover page: its sections in order.
class Discover {
public:
    // Fails without an array "sections"; an entry that is not an object is
    // left out.
    static base::Decoded<Discover> decode(base::JsonDecoder& json);

    const std::vector<DiscoverSectionWrapper>& sections() const { return sections_; }
    // The sections whose type is known, in their order.
    std::vector<DiscoverSectionWrapper> knownSections() const;

    bool operator==(const Discover&) const = default;

private:
    std::vector<DiscoverSectionWrapper> sections_;
};

}  // namespace radio
