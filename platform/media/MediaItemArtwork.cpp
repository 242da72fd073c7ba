/*
 * Describes an artwork by its bounds, printing a 300 by 200 image as 300x200.
 */
#include "media/MediaItemArtwork.h"

#include <cstdio>

namespace media {

std::string MediaItemArtwork::description() const {
    const auto size = bounds();
    char text[64];
    std::snprintf(text, sizeof text, "<MediaItemArtwork %gx%g>", size.width, size.height);
    return text;
}

}  // namespace media
