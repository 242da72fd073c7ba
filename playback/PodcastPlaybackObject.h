#pragma once

#include "base/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace radio {

class MediaElementDO;

// The request to play one podcast episode: what the player needs of it.
// The episode's id is the key of its listening position. The fields are
// fixed when it is made; there is no object without them.
class PodcastPlaybackObject : public base::Object {
public:
    PodcastPlaybackObject(std::string podcastEpisodeId, std::string mediaLink, std::string title,
                          std::optional<std::string> imageURLString = std::nullopt);
    PodcastPlaybackObject() = delete;
    // The same, for the older components.
    static std::shared_ptr<PodcastPlaybackObject> initWithPodcastId(std::string podcastId, std::string mediaLink,
                                                                    std::string title,
                                                                    std::optional<std::string> imageURLString);

    std::string className() const override { return "PodcastPlaybackObject"; }

    const std::string& podcastEpisodeId() const { return podcastEpisodeId_; }
    // The address of the episode's audio (a remote file or a local file URL).
    const std::string& mediaLink() const { return mediaLink_; }
    const std::string& title() const { return title_; }
    const std::optional<std::string>& imageURLString() const { return imageURLString_; }

    // A new media element that carries only the title, for the history,
    // progress and measurement code that works on elements. It has no id,
    // no address, no duration, no images and no statistics.
    std::shared_ptr<MediaElementDO> mockMediaElement() const;

private:
    std::string podcastEpisodeId_;
    std::string mediaLink_;
    std::string title_;
    std::optional<std::string> imageURLString_;
};

}  // namespace radio
