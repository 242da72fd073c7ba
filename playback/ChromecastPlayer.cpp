#include "playback/ChromecastPlayer.h"

#include "base/Shared.h"

namespace radio {

const std::shared_ptr<ChromecastPlayer>& ChromecastPlayer::shared() {
    static base::SharedSlot<ChromecastPlayer> slot;
    return slot.get();
}

}  // namespace radio
