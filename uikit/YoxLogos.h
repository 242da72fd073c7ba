#pragma once

#include "base/Value.h"

#include <optional>
#include <string>

namespace radio {

// Channel logos from the bundle's "images" folder, chosen by per-edition
// tables from channel ids to file names.
struct YoxLogos {
    // The small logo of the on-device search index, as PNG bytes. The id is
    // looked up exactly as given (no change of case); an id the table does
    // not hold takes the "default" row, whose empty name gives none, as does
    // a file the bundle lacks or cannot decode.
    static std::optional<base::Data> coreSpotlightLogoForChannelId(const std::string& channelId);
};

}  // namespace radio
