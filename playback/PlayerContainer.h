#pragma once

#include "uikit/ComponentView.h"

#include <memory>
#include <optional>
#include <string>

namespace radio {

class ChannelDO;
class RadioPlayerController;

// The mini-player bar and the hub of every play request. One instance.
class PlayerContainer : public ComponentView {
    UI_VIEW_CLASS(PlayerContainer)
public:
    static const std::shared_ptr<PlayerContainer>& shared();

    // The one local player, made at the first set-up.
    const std::shared_ptr<RadioPlayerController>& playerController() const { return playerController_; }

    const std::shared_ptr<ChannelDO>& currentChannel() const { return currentChannel_; }
    void setCurrentChannel(std::shared_ptr<ChannelDO> channel) { currentChannel_ = std::move(channel); }
    const std::optional<std::string>& currentProgramId() const { return currentProgramId_; }
    void setCurrentProgramId(std::optional<std::string> id) { currentProgramId_ = std::move(id); }

    // What is loaded, not whether it sounds.
    bool isPlayingChannel() const { return currentChannel_ != nullptr; }
    bool isPlayingProgram() const { return currentProgramId_.has_value(); }

    // Seconds: the edition's live buffer for a channel, else the local
    // player's whole seconds.
    double currentItemDuration() const;

private:
    void firstSetup();

    std::shared_ptr<RadioPlayerController> playerController_;
    std::shared_ptr<ChannelDO> currentChannel_;
    std::optional<std::string> currentProgramId_;
};

}  // namespace radio
