#pragma once

#include "gfx/Image.h"

#include <optional>
#include <string>

namespace radio {

// The writer of the system's now-playing entry (lock screen, control
// centre). It keeps what it does not write: the texts only change when all
// three are given, the artwork only when there is an image.
struct SystemPlayerManager {
    // The elapsed time and duration given are not used: for a loaded
    // programme both come from the player container, otherwise both are 0.
    static void updateSystemNowPlayingRate(float rate, float elapsedTime, float duration, const gfx::ImagePtr& image,
                                           const std::optional<std::string>& title,
                                           const std::optional<std::string>& author,
                                           const std::optional<std::string>& album);
};

}  // namespace radio
