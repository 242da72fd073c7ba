#pragma once

#include "gfx/Image.h"
#include "rx/Signal.h"
#include "rx/SignalSubject.h"
#include "rx/Unit.h"

#include "base/Date.h"
#include "base/NotificationCenter.h"

#include <memory>
#include <optional>
#include <string>

namespace cast {
struct MediaStatus;
}

namespace radio {

class ChannelDO;
class ChromecastPlayer;
class MediaElementDO;
class PlayerContainer;
class ShortIndexPointDO;

// The one object that screens and the playback components ask to play,
// pause, seek or tell what plays: each request goes to the local player
// through the player container, or to the cast receiver while a cast
// device is connected. It hears the media element of a requested channel
// and of an item taken over from a cast session, and it tells the newer
// screens that what plays has changed.
class PlayerInterface : public std::enable_shared_from_this<PlayerInterface> {
public:
    // Made once; firstSetup runs before anyone gets it.
    static const std::shared_ptr<PlayerInterface>& shared();
    // Takes the container and the cast sender and follows the local
    // player's starts and stops.
    void firstSetup();

    // A value (it carries nothing) at every start and stop of the local
    // player and at the end of every answer to a channel request; hot, it
    // never ends. Subscribers read the state back.
    rx::Signal<rx::Unit> signalForCurrentlyPlayingChanged() const { return currentlyPlayingChangedSubject_.asSignal(); }
    void playPauseUpdated();

    // ---- What plays
    bool isConnectedToCastDevice() const;
    bool isPlayingOnCastDevice() const;
    bool isPlayingOnLocalPlayer() const;
    // Whether sound plays, on the receiver while connected, else on the device.
    bool isPlaying() const;
    // Also YES while connected to a receiver that is paused.
    bool isPlayingOrCasting() const;
    // What is loaded, not whether it sounds.
    bool isPlayingChannel() const;
    bool isPlayingOnDemand() const;
    bool isPlayingLive() const;
    bool isPlayingProgramId(const std::optional<std::string>& programId) const;
    bool isPlayingChannelId(const std::optional<std::string>& channelId) const;
    // Seconds since the current item was last handed to a player; 0 before.
    double timeSinceAssetStart() const;
    // Seconds from the item's start: the receiver's while connected.
    double progressFromZeroInSeconds() const;
    // Seconds: while connected, the live window for a channel or the
    // element's own duration on demand; otherwise the container's.
    double currentItemDuration() const;
    // Where a cast hand-over starts by default: a channel at the listening
    // position in the live window, else the position in the item.
    float defaultStartPosition() const;
    // The position as a fraction of the duration; 0 for a duration that is
    // not above 0 or not finite.
    float currentItemPercentage() const;
    std::shared_ptr<ShortIndexPointDO> currentPlayingIndexPoint() const;
    // The default-sized image of the channel's element or of the on-demand element.
    std::optional<std::string> currentDefaultImage() const;
    // The play or pause icon for the state: pause when active and playing
    // (connected: the status's or the receiver's last known state).
    gfx::ImagePtr getPlayPauseForPlayer(const std::shared_ptr<const cast::MediaStatus>& status, bool darkIcon,
                                        bool isActive, bool isFilled) const;

    // ---- Commands
    void play();
    void pause();
    void playChannel(const std::shared_ptr<ChannelDO>& channel);
    // The callback runs once, before the receiver plays, when connected;
    // without a cast device the local player opens the full-screen player.
    void playOnDemandWithMediaElement(const std::shared_ptr<MediaElementDO>& element,
                                      std::function<void()> whenReadyForFullScreen);
    // Always the local player first, then the receiver while connected.
    void seekToDelta(float seconds);
    void seekToLocation(float seconds);

    // ---- One-shot answers of media-element requests
    void playChannelWithMediaElementNotification(const base::Notification& notification);
    void setChannelFromCastWithMediaElementNotification(const base::Notification& notification);
    void setProgramFromCastWithMediaElementNotification(const base::Notification& notification);

    // Mirrored by the player container's own fields.
    const std::shared_ptr<ChannelDO>& currentChannel() const { return currentChannel_; }
    void setCurrentChannel(std::shared_ptr<ChannelDO> channel) { currentChannel_ = std::move(channel); }
    const std::optional<std::string>& currentProgramId() const { return currentProgramId_; }
    void setCurrentProgramId(std::optional<std::string> id) { currentProgramId_ = std::move(id); }

    const std::shared_ptr<MediaElementDO>& currentMediaElementDO() const { return currentMediaElementDO_; }
    // Also makes the element's id the current programme id.
    void setCurrentMediaElementDO(std::shared_ptr<MediaElementDO> element);
    // The media element of the loaded live channel.
    const std::shared_ptr<MediaElementDO>& currentChannelMediaElementDO() const { return currentChannelMediaElementDO_; }
    void setCurrentChannelMediaElementDO(std::shared_ptr<MediaElementDO> element) {
        currentChannelMediaElementDO_ = std::move(element);
    }

    // When the current item was last handed to a player.
    const std::optional<base::Date>& AssetPlayStartTime() const { return assetPlayStartTime_; }
    void setAssetPlayStartTime(base::Date date) { assetPlayStartTime_ = date; }

    const std::shared_ptr<PlayerContainer>& pContainer() const { return pContainer_; }
    const std::shared_ptr<ChromecastPlayer>& ccPlayer() const { return ccPlayer_; }
    // Lets go of the container and the cast sender (they hold this object
    // too), when the shared objects are dropped.
    void releaseSharedReferences();

private:
    // The element of an answer, or none for an error or an empty answer
    // (which the log line names).
    std::shared_ptr<MediaElementDO> firstElementOrFailure(const base::Notification& notification,
                                                          const std::string& logLine);
    void closeCoverAfterFailure();

    std::shared_ptr<ChannelDO> currentChannel_;
    std::optional<std::string> currentProgramId_;
    std::shared_ptr<MediaElementDO> currentMediaElementDO_;
    std::shared_ptr<MediaElementDO> currentChannelMediaElementDO_;
    std::optional<base::Date> assetPlayStartTime_;
    std::shared_ptr<PlayerContainer> pContainer_;
    std::shared_ptr<ChromecastPlayer> ccPlayer_;
    rx::SignalSubject<rx::Unit> currentlyPlayingChangedSubject_;
    base::ObserverToken playPauseObserver_;
};

}  // namespace radio
