#pragma once

#include <memory>
#include <optional>
#include <string>

namespace radio {

class MediaElementDO;

// The facade that screens and playback components ask what plays: the
// local player, or the cast receiver while a session is connected.
class PlayerInterface {
public:
    static const std::shared_ptr<PlayerInterface>& shared();

    bool isConnectedToCastDevice() const;
    // What is loaded, not whether it sounds.
    bool isPlayingChannel() const;
    bool isPlayingOnDemand() const;

    const std::optional<std::string>& currentProgramId() const { return currentProgramId_; }
    void setCurrentProgramId(std::optional<std::string> id) { currentProgramId_ = std::move(id); }
    const std::shared_ptr<MediaElementDO>& currentMediaElementDO() const { return currentMediaElementDO_; }
    // Also makes the element's id the current programme id.
    void setCurrentMediaElementDO(std::shared_ptr<MediaElementDO> element);

    // Seconds: while connected, the live window for a channel or the
    // element's own duration on demand; otherwise the container's.
    double currentItemDuration() const;

private:
    std::optional<std::string> currentProgramId_;
    std::shared_ptr<MediaElementDO> currentMediaElementDO_;
};

}  // namespace radio
