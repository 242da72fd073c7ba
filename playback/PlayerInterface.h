#pragma once

#include "base/Date.h"

#include <memory>
#include <optional>
#include <string>

namespace radio {

class ChannelDO;
class MediaElementDO;

// The one object that tells what plays and where: on the local player, or
// on a cast receiver while a cast device is connected.
class PlayerInterface {
public:
    static const std::shared_ptr<PlayerInterface>& shared();

    bool isConnectedToCastDevice() const;
    bool isPlayingOnCastDevice() const;
    bool isPlayingOnLocalPlayer() const;
    // Whether sound plays, on the receiver while connected, else on the device.
    bool isPlaying() const;
    // A live channel is loaded.
    bool isPlayingChannel() const;
    // An on-demand item is loaded.
    bool isPlayingOnDemand() const;
    // Seconds: while connected, the live window for a channel or the
    // element's own duration on demand; otherwise the container's.
    double currentItemDuration() const;

    // Mirrored by the player container's own fields.
    const std::shared_ptr<ChannelDO>& currentChannel() const { return currentChannel_; }
    void setCurrentChannel(std::shared_ptr<ChannelDO> channel) { currentChannel_ = std::move(channel); }
    const std::optional<std::string>& currentProgramId() const { return currentProgramId_; }
    void setCurrentProgramId(std::optional<std::string> id) { currentProgramId_ = std::move(id); }

    const std::shared_ptr<MediaElementDO>& currentMediaElementDO() const { return currentMediaElementDO_; }
    // Also makes the element's id the current programme id.
    void setCurrentMediaElementDO(std::shared_ptr<MediaElementDO> element);

    // When the current item was last handed to a player.
    const std::optional<base::Date>& AssetPlayStartTime() const { return assetPlayStartTime_; }
    void setAssetPlayStartTime(base::Date date) { assetPlayStartTime_ = date; }

private:
    std::shared_ptr<ChannelDO> currentChannel_;
    std::optional<std::string> currentProgramId_;
    std::shared_ptr<MediaElementDO> currentMediaElementDO_;
    std::optional<base::Date> assetPlayStartTime_;
};

}  // namespace radio
