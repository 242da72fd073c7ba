#pragma once

#include "gfx/Color.h"

#include <optional>
#include <string>

namespace radio {

// The colours of each channel, from the running edition's tables. An id is
// looked up exactly as given; an unknown or absent id takes the table's
// "default" row.
struct YoxColors {
    // The channel's own colour (cards, the district chooser, the live-buffer panel).
    static gfx::Color colorForChannelId(const std::optional<std::string>& channelId);
    // The colour of the channel's progress arc.
    static gfx::Color progressColorForChannelId(const std::optional<std::string>& channelId);
    // The background of the full-screen cover and the full-screen live player.
    static gfx::Color fullscreenBackgroundColorForChannelId(const std::optional<std::string>& channelId);
};

}  // namespace radio
