#include "playback/PlayerContainer.h"

#include "core/ChannelDO.h"
#include "core/RuntimeSettings.h"
#include "playback/RadioPlayerController.h"

#include "base/Shared.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(PlayerContainer, ComponentView)

const std::shared_ptr<PlayerContainer>& PlayerContainer::shared() {
    static base::SharedSlot<PlayerContainer> slot;
    return slot.get([] {
        auto container = ComponentView::view<PlayerContainer>();
        container->firstSetup();
        return container;
    });
}

void PlayerContainer::firstSetup() {
    if (!playerController_) playerController_ = std::make_shared<RadioPlayerController>();
}

double PlayerContainer::currentItemDuration() const {
    if (isPlayingChannel()) return RuntimeSettings::defaultLiveBufferDuration();
    return playerController_ ? static_cast<double>(playerController_->currentItemDuration()) : 0.0;
}

}  // namespace radio
