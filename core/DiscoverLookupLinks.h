#pragma once

#include "base/JsonDecoder.h"

#include <string>

namespace radio {

// The links of a looked-up Discover section.
class DiscoverLookupLinks {
public:
    // Fails without a text "self".
    static base::Decoded<DiscoverLookupLinks> decode(base::JsonDecoder& json);

    // "self": the endpoint path of the section.
    const std::string& selfLink() const { return selfLink_; }

    bool operator==(const DiscoverLookupLinks&) const = default;

private:
    std::string selfLink_;
};

}  // namespace radio
