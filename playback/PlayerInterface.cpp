#include "playback/PlayerInterface.h"

#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/RadioPlayerController.h"

#include "core/ChannelDO.h"

#include "base/Shared.h"

namespace radio {

const std::shared_ptr<PlayerInterface>& PlayerInterface::shared() {
    static base::SharedSlot<PlayerInterface> slot;
    return slot.get();
}

bool PlayerInterface::isConnectedToCastDevice() const { return ChromecastPlayer::shared()->isConnectedToCastDevice(); }

bool PlayerInterface::isPlayingOnCastDevice() const {
    return isConnectedToCastDevice() && ChromecastPlayer::shared()->castIsPlaying();
}

bool PlayerInterface::isPlayingOnLocalPlayer() const {
    if (isConnectedToCastDevice()) return false;
    const auto& controller = PlayerContainer::shared()->playerController();
    return controller && controller->isPlaying();
}

bool PlayerInterface::isPlaying() const { return isPlayingOnCastDevice() || isPlayingOnLocalPlayer(); }

bool PlayerInterface::isPlayingChannel() const { return PlayerContainer::shared()->isPlayingChannel(); }

}  // namespace radio
