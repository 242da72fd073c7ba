#include "playback/ChromecastPlayer.h"

#include "base/RunLoop.h"
#include "base/Shared.h"

namespace radio {

const std::shared_ptr<ChromecastPlayer>& ChromecastPlayer::shared() {
    static base::SharedSlot<ChromecastPlayer> slot;
    return slot.get();
}

int ChromecastPlayer::lastKnownPlayerState() const { return 0; }

void ChromecastPlayer::seekToLocation(float seconds) {
    // No cast session is taken yet: there is no receiver to seek.
    seekToLocationSent();
}

void ChromecastPlayer::seekToLocationSent() {
    locationUpdateSentRecently_ = true;
    base::RunLoop::main().after(kLocationUpdateHold, weak_from_this(), [this] { locationUpdateSentRecently_ = false; });
}

}  // namespace radio
