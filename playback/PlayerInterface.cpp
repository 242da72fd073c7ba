#include "playback/PlayerInterface.h"

#include "playback/ChromecastPlayer.h"
#include "playback/PlayerContainer.h"
#include "playback/RadioPlayerController.h"

#include "core/ChannelDO.h"
#include "core/ISO8601DurationHelper.h"
#include "core/MediaElementDO.h"
#include "core/RuntimeSettings.h"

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

bool PlayerInterface::isPlayingOnDemand() const { return PlayerContainer::shared()->isPlayingProgram(); }

void PlayerInterface::setCurrentMediaElementDO(std::shared_ptr<MediaElementDO> element) {
    currentMediaElementDO_ = std::move(element);
    currentProgramId_ = currentMediaElementDO_ ? currentMediaElementDO_->elementId() : std::nullopt;
}

double PlayerInterface::currentItemDuration() const {
    if (isConnectedToCastDevice() && isPlayingChannel()) return RuntimeSettings::defaultLiveBufferDuration();
    if (isConnectedToCastDevice() && isPlayingOnDemand())
        return ISO8601DurationHelper::parseISO8601Duration(currentMediaElementDO_ ? currentMediaElementDO_->duration()
                                                                                  : std::nullopt);
    return PlayerContainer::shared()->currentItemDuration();
}

}  // namespace radio
