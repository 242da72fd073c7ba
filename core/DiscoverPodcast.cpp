/*
 * Decodes a podcast whose titles, image and image address may each be missing.
 */
#include "core/DiscoverPodcast.h"

namespace radio {

base::Decoded<DiscoverPodcast> DiscoverPodcast::decode(base::JsonDecoder& json) {
    DiscoverPodcast podcast;
    json.optional("titles", podcast.titles_);
    json.optional("image", podcast.image_);
    json.optional("imageUrl", podcast.imageUrlString_);
    return json.finish(std::move(podcast));
}

// Podcasts that differ only in "imageUrl" count as equal.
bool DiscoverPodcast::operator==(const DiscoverPodcast& other) const {
    return titles_ == other.titles_ && image_ == other.image_;
}

}  // namespace radio
