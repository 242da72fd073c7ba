#include "playback/PlayerContainer.h"

#include "playback/PlayerInterface.h"
#include "playback/RadioPlayerController.h"

#include "core/ChannelDO.h"
#include "core/RuntimeSettings.h"
#include "uikit/YoxLabel.h"

#include "base/Shared.h"

namespace radio {

UI_DEFINE_VIEW_CLASS(PlayerContainer, ComponentView,
    cls.connections()
        .outlet("bg", &PlayerContainer::bg_)
        .outlet("title", &PlayerContainer::title_)
        .outlet("subTitle", &PlayerContainer::subTitle_)
        .outlet("channelTitle", &PlayerContainer::channelTitle_);
)

const std::shared_ptr<PlayerContainer>& PlayerContainer::shared() {
    static base::SharedSlot<PlayerContainer> slot;
    return slot.get([] {
        auto container = ComponentView::view<PlayerContainer>();
        container->firstSetup();
        return container;
    });
}

void PlayerContainer::firstSetup() {
    refuseToOpenFullScreen_ = false;
    playerController_ = RadioPlayerController::make();
    fullscreenOpening_ = false;
    mediaAnalyticsBeaconURL_.reset();
}

void PlayerContainer::setCurrentChannel(std::shared_ptr<ChannelDO> channel) {
    currentChannel_ = channel;
    PlayerInterface::shared()->setCurrentChannel(std::move(channel));
}

void PlayerContainer::setCurrentProgramId(std::optional<std::string> programId) {
    currentProgramId_ = programId;
    PlayerInterface::shared()->setCurrentProgramId(std::move(programId));
}

double PlayerContainer::currentItemDuration() const {
    if (isPlayingChannel()) return RuntimeSettings::defaultLiveBufferDuration();
    return playerController_ ? static_cast<double>(playerController_->currentItemDuration()) : 0.0;
}

void PlayerContainer::reportProgressForChannel() {}
void PlayerContainer::reportProgressForProgram() {}
void PlayerContainer::playbackFinished() {}
void PlayerContainer::TNSStreamLoggingStartupHelper() {}
void PlayerContainer::getLastPlayedAndStartPlaying(bool start) {}
void PlayerContainer::restartPlayingAfterQualityChange() {}

double PlayerContainer::heightOfPlayer() const {
    auto background = bg();
    return background ? background->frame().height() : 0.0;
}

void PlayerContainer::redrawLabels() {
    for (const auto& label : {title(), subTitle(), channelTitle()})
        if (label) label->redraw();
}

}  // namespace radio
