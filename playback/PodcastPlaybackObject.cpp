#include "playback/PodcastPlaybackObject.h"

#include "core/MediaElementDO.h"

namespace radio {

PodcastPlaybackObject::PodcastPlaybackObject(std::string podcastEpisodeId, std::string mediaLink, std::string title,
                                             std::optional<std::string> imageURLString)
    : podcastEpisodeId_(std::move(podcastEpisodeId)), mediaLink_(std::move(mediaLink)), title_(std::move(title)),
      imageURLString_(std::move(imageURLString)) {}

std::shared_ptr<PodcastPlaybackObject> PodcastPlaybackObject::initWithPodcastId(
    std::string podcastId, std::string mediaLink, std::string title, std::optional<std::string> imageURLString) {
    return std::make_shared<PodcastPlaybackObject>(std::move(podcastId), std::move(mediaLink), std::move(title),
                                                   std::move(imageURLString));
}

std::shared_ptr<MediaElementDO> PodcastPlaybackObject::mockMediaElement() const {
    // The plain record initialiser, not the element's creation rules: they
    // would add an index point the episode does not have.
    auto element = std::make_shared<MediaElementDO>();
    element->initWithDictionary(base::Dictionary{{"title", title_}});
    return element;
}

}  // namespace radio
