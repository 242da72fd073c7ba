#pragma once

#include "cast/RemoteMediaClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cast {
class CastSession;
class MediaInformation;
class MediaMetadata;
class UIMediaController;
}  // namespace cast

namespace radio {

// The cast sender of the phone interface: whether the device or a cast
// receiver plays, the hand-over of what the device has selected to the
// receiver, and play, pause and seek sent there.
class ChromecastPlayer : public cast::RemoteMediaClientListener,
                         public std::enable_shared_from_this<ChromecastPlayer> {
public:
    // How long after a seek sent to the receiver its position reports are
    // held back.
    static constexpr double kLocationUpdateHold = 2.0;
    // The receiver's player state that means it plays.
    static constexpr int kPlayerStatePlaying = 2;

    // A new sender holds nothing on a receiver yet (mediaNotLoaded).
    static const std::shared_ptr<ChromecastPlayer>& shared();
    // Sets the cast context up for the edition's receiver and takes the
    // local mode; once, at launch, before the root controller's view loads.
    void startChromecast();

    // 0 before the cast sender is set up, 1 local (the device plays), 2
    // remote (a cast session is taken and the receiver plays).
    int playbackMode() const { return playbackMode_; }
    void setPlaybackMode(int mode) { playbackMode_ = mode; }
    bool isConnectedToCastDevice() const { return playbackMode_ == 2; }
    // The receiver's last known player state (2 playing), as the media
    // controller of the application's own cast controls knows it; 0
    // without one.
    int lastKnownPlayerState() const;
    bool castIsPlaying() const { return isConnectedToCastDevice() && lastKnownPlayerState() == kPlayerStatePlaying; }

    // The title and content id of the loaded item (the channel's while a
    // channel is loaded, else the on-demand element's), or nothing.
    std::vector<std::string> getCastingInfo() const;
    // What the receiver is to load for the loaded item; none without one.
    std::shared_ptr<const cast::MediaInformation> buildMediaInformation() const;

    // Casts what the device has selected, from the default position.
    void switchCastToNewTarget();
    // The hand-over to the receiver; only from local mode.
    void switchToRemotePlayback();
    // Remote: takes the current cast session and hears its media client.
    // Local: lets go of it.
    void setRemotePlayback(bool remote);

    // Play (YES) or pause on the receiver; the first request after a
    // session started without the sender's media hands the item over.
    void playRemote(bool play);
    // The cast play or pause event, while a session is connected.
    void reportCastPlayForAnalytics(bool play);
    // Seconds: a live channel's place in the live window, else the
    // receiver's position (the last one read while no client can be asked).
    double approximateStreamPosition();

    // Seeks the receiver of the cast session, then holds back its position
    // reports for a while.
    void seekToDelta(float seconds);
    void seekToLocation(float seconds);
    void seekToLocationSent();
    bool locationUpdateSentRecently() const { return locationUpdateSentRecently_; }
    void setLocationUpdateSentRecently(bool recently) { locationUpdateSentRecently_ = recently; }

    const std::shared_ptr<cast::CastSession>& castSession() const { return castSession_; }
    const std::shared_ptr<cast::UIMediaController>& castMediaController() const { return castMediaController_; }
    void setCastMediaController(std::shared_ptr<cast::UIMediaController> controller) {
        castMediaController_ = std::move(controller);
    }
    // Where the next hand-over starts, whole seconds; -1 none.
    std::int32_t castingOffset() const { return castingOffset_; }
    void setCastingOffset(std::int32_t offset) { castingOffset_ = offset; }
    // A play request from a channel card is moving the receiver to another item.
    bool isSwitchingCastTargets() const { return isSwitchingCastTargets_; }
    void setIsSwitchingCastTargets(bool switching) { isSwitchingCastTargets_ = switching; }
    // The position last asked of the receiver, whole seconds; -1 after a
    // hand-over that found nothing to cast.
    std::int32_t lastRequestedPosition() const { return lastRequestedPosition_; }
    void setLastRequestedPosition(std::int32_t position) { lastRequestedPosition_ = position; }
    // The receiver's last reported place in a live stream, percent of the
    // live window.
    float lastLiveProgress() const { return lastLiveProgress_; }
    void setLastLiveProgress(float progress) { lastLiveProgress_ = progress; }
    // The content id this sender holds to be on the receiver; "" none.
    const std::string& currentChromecastItem() const { return currentChromecastItem_; }
    void setCurrentChromecastItem(std::string item) { currentChromecastItem_ = std::move(item); }
    // The content id of the last load this sender sent.
    const std::string& lastChromecastItemRequested() const { return lastChromecastItemRequested_; }
    void setLastChromecastItemRequested(std::string item) { lastChromecastItemRequested_ = std::move(item); }
    // The receiver holds none of the sender's media.
    bool mediaNotLoaded() const { return mediaNotLoaded_; }
    void setMediaNotLoaded(bool notLoaded) { mediaNotLoaded_ = notLoaded; }
    // The receiver's last reported metadata of what it plays; none before.
    const std::shared_ptr<const cast::MediaMetadata>& lastMediaMetaData() const { return lastMediaMetaData_; }
    void setLastMediaMetaData(std::shared_ptr<const cast::MediaMetadata> metadata) {
        lastMediaMetaData_ = std::move(metadata);
    }

private:
    std::shared_ptr<cast::RemoteMediaClient> remoteMediaClient() const;
    // A session of the shared cast context is connected.
    static bool hasConnectedCastSession();

    int playbackMode_ = 0;
    std::shared_ptr<cast::CastSession> castSession_;
    std::shared_ptr<cast::UIMediaController> castMediaController_;
    std::int32_t castingOffset_ = -1;
    bool isSwitchingCastTargets_ = false;
    std::int32_t lastRequestedPosition_ = 0;
    float lastLiveProgress_ = 0;
    std::string currentChromecastItem_;
    std::string lastChromecastItemRequested_;
    bool mediaNotLoaded_ = true;
    bool locationUpdateSentRecently_ = false;
    std::shared_ptr<const cast::MediaMetadata> lastMediaMetaData_;
};

}  // namespace radio
