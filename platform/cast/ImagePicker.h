#pragma once

#include "cast/MediaMetadata.h"

#include <optional>

namespace cast {

// Where and how large the package's views want to show an item's image.
struct ImageHints {
    enum class ImageType { MiniController, ExpandedControls, Background };
    ImageType type = ImageType::ExpandedControls;
    double width = 0;
    double height = 0;
};

// Chooses which of an item's images the package's views show.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual std::optional<MediaImage> getImageWithHints(const ImageHints& hints, const MediaMetadata& metadata) = 0;
};

}  // namespace cast
