#pragma once

#include "base/Value.h"
#include "gfx/Image.h"

#include <optional>
#include <string>

namespace radio {

// Channel logos from the bundle's "images" folder, chosen by per-edition
// tables from channel ids to file names. An id the table does not hold
// takes the "default" row, whose empty name gives no logo, as does a name
// the bundle has no image for.
struct YoxLogos {
    // The 24-point logos (the second edition's one family), white or dark;
    // the id in any letter case.
    static gfx::ImagePtr whiteLogoForChannelId(const std::string& channelId);
    static gfx::ImagePtr darkLogoForChannelId(const std::string& channelId);
    // The channel cards' 32-point logo (the id in any letter case), drawn
    // 34 points high on large phones for the channels that need it.
    static gfx::ImagePtr newLogoForChannelId(const std::string& channelId);
    // The small logo of the on-device search index, as PNG bytes. The id is
    // looked up exactly as given (no change of case).
    static std::optional<base::Data> coreSpotlightLogoForChannelId(const std::string& channelId);

    // The file name of the white or dark logo of an id, as given.
    static std::string fileNameForChannelId(const std::string& channelId, bool dark);
    // The file name of the 32-point logo; the flag changes nothing.
    static std::string fileNameForNewChannelId(const std::string& channelId, bool dark);
    // Whether the main screen is more than 700 points high and the id (as
    // given) is one of the first edition's large-phone channels.
    static bool needs6PlusScaling(const std::string& channelId);
    // The image redrawn at its size times the factor, at the screen's scale.
    static gfx::ImagePtr imageWithImage(const gfx::ImagePtr& image, float factor);
};

}  // namespace radio
