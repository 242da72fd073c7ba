#pragma once

#include "core/ImagesDO.h"
#include "core/TitlesDO.h"

#include "base/JsonDecoder.h"

#include <optional>
#include <string>

namespace radio {

// The podcast of a Discover plug or podcast episode.
class DiscoverPodcast {
public:
    // Never fails.
    static base::Decoded<DiscoverPodcast> decode(base::JsonDecoder& json);

    const std::optional<TitlesDO>& titles() const { return titles_; }
    const std::optional<ImagesDO>& image() const { return image_; }
    // "imageUrl".
    const std::optional<std::string>& imageUrlString() const { return imageUrlString_; }

    // Compares titles and image; the image address is not compared.
    bool operator==(const DiscoverPodcast& other) const;

private:
    std::optional<TitlesDO> titles_;
    std::optional<ImagesDO> image_;
    std::optional<std::string> imageUrlString_;
};

}  // namespace radio
