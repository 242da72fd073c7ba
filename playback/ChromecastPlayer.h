#pragma once

#include <memory>

namespace radio {

// The cast sender of the phone interface: whether the device or a cast
// receiver plays, and what is sent to the receiver.
class ChromecastPlayer : public std::enable_shared_from_this<ChromecastPlayer> {
public:
    // How long after a seek sent to the receiver its position reports are
    // held back.
    static constexpr double kLocationUpdateHold = 2.0;

    static const std::shared_ptr<ChromecastPlayer>& shared();

    // 0 before the cast sender is set up, 1 local (the device plays), 2
    // remote (a cast session is taken and the receiver plays).
    int playbackMode() const { return playbackMode_; }
    void setPlaybackMode(int mode) { playbackMode_ = mode; }
    bool isConnectedToCastDevice() const { return playbackMode_ == 2; }
    // The receiver's last known player state (2 playing); 0 while no media
    // controller follows a receiver.
    int lastKnownPlayerState() const;
    bool castIsPlaying() const { return isConnectedToCastDevice() && lastKnownPlayerState() == 2; }

    // Seeks the receiver of the cast session, then holds back its position
    // reports for a while.
    void seekToLocation(float seconds);
    void seekToLocationSent();
    bool locationUpdateSentRecently() const { return locationUpdateSentRecently_; }
    void setLocationUpdateSentRecently(bool recently) { locationUpdateSentRecently_ = recently; }

private:
    int playbackMode_ = 0;
    bool locationUpdateSentRecently_ = false;
};

}  // namespace radio
