#pragma once

#include "core/DiscoverPodcast.h"
#include "core/ImagesDO.h"
#include "core/TitlesDO.h"

#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// The podcast episode of a Discover plug.
class DiscoverPodcastEpisode {
public:
    // Never fails.
    static base::Decoded<DiscoverPodcastEpisode> decode(base::JsonDecoder& json);

    const std::optional<TitlesDO>& titles() const { return titles_; }
    const std::optional<ImagesDO>& image() const { return image_; }
    // The display text of the ISO 8601 "duration".
    const std::optional<std::string>& duration() const { return duration_; }
    // "imageUrl".
    const std::optional<std::string>& imageUrlString() const { return imageUrlString_; }
    const std::optional<DiscoverPodcast>& podcast() const { return podcast_; }
    // Not in the answer: the plug sets it to its item id.
    const std::optional<std::string>& id() const { return id_; }
    void setId(std::optional<std::string> id) { id_ = std::move(id); }
    // The id, or "" without one.
    std::string idOrEmpty() const { return id_.value_or(""); }

    // Compares titles, image and duration only.
    bool operator==(const DiscoverPodcastEpisode& other) const;

private:
    std::optional<TitlesDO> titles_;
    std::optional<ImagesDO> image_;
    std::optional<std::string> duration_;
    std::optional<std::string> imageUrlString_;
    std::optional<DiscoverPodcast> podcast_;
    std::optional<std::string> id_;
};

}  // namespace radio
