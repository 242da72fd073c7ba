#pragma once

#include "core/PodcastEpisodeDO.h"
#include "core/PodcastLinks.h"

#include "base/JsonDecoder.h"

#include <optional>
#include <vector>

namespace radio {

// One page of a podcast's episodes with the links to the pages around it.
class PodcastEpisodesDO {
public:
    // Never fails; an episode in "items" that does not decode is left out.
    static base::Decoded<PodcastEpisodesDO> decode(base::JsonDecoder& json);

    // "_links".
    const std::optional<PodcastLinks>& links() const { return links_; }
    // "items", in the order of the answer.
    const std::optional<std::vector<PodcastEpisodeDO>>& episodes() const { return episodes_; }

private:
    std::optional<PodcastLinks> links_;
    std::optional<std::vector<PodcastEpisodeDO>> episodes_;
};

}  // namespace radio
