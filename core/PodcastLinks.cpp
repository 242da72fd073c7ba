/*
 * Decodes the two page links of an episode page, each optional and read by its own key.
 */
#include "core/PodcastLinks.h"

namespace radio {

base::Decoded<PodcastLinks> PodcastLinks::decode(base::JsonDecoder& json) {
    PodcastLinks links;
    json.optional("previous.href", links.previous_);
    json.optional("next.href", links.next_);
    return json.finish(std::move(links));
}

}  // namespace radio
