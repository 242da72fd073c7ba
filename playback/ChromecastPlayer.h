#pragma once

#include <memory>

namespace radio {

// The cast sender of the phone interface: the playback mode, local or on a
// cast receiver.
class ChromecastPlayer {
public:
    static const std::shared_ptr<ChromecastPlayer>& shared();

    // 0 until the sender is started, 1 local, 2 remote (a session is taken).
    int playbackMode() const { return playbackMode_; }
    void setPlaybackMode(int mode) { playbackMode_ = mode; }
    bool isConnectedToCastDevice() const { return playbackMode_ == 2; }

private:
    int playbackMode_ = 0;
};

}  // namespace radio
