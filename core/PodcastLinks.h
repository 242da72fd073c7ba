#pragma once

#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// The page links of a page of podcast episodes. A link is given as the
// service hands it out: an absolute address or an endpoint path.
class PodcastLinks {
public:
    // Never fails.
    static base::Decoded<PodcastLinks> decode(base::JsonDecoder& json);

    // "previous.href": the page of older episodes, the one the episode list
    // asks for next.
    const std::optional<std::string>& previous() const { return previous_; }
    // "next.href".
    const std::optional<std::string>& next() const { return next_; }

private:
    std::optional<std::string> previous_;
    std::optional<std::string> next_;
};

}  // namespace radio
