#pragma once

#include <functional>
#include <memory>

namespace media {

// A remote-control event: from the lock screen, headphones, tests or the console.
struct RemoteControlEvent {
    enum class Type { Touches = 0, Motion = 1, RemoteControl = 2 };
    enum Subtype : int {
        None = 0,
        Play = 100,
        Pause = 101,
        Stop = 102,
        TogglePlayPause = 103,
        NextTrack = 104,
        PreviousTrack = 105,
        BeginSeekingBackward = 106,
        EndSeekingBackward = 107,
        BeginSeekingForward = 108,
        EndSeekingForward = 109,
    };

    Type type = Type::RemoteControl;
    int subtype = None;
};

// Hands remote-control events to the application, once it has begun
// receiving them and until it ends; events before that are dropped.
class RemoteCommandCenter {
public:
    static const std::shared_ptr<RemoteCommandCenter>& shared();

    void beginReceivingRemoteControlEvents() { receiving_ = true; }
    void endReceivingRemoteControlEvents() { receiving_ = false; }
    bool isReceiving() const { return receiving_; }

    // The application's receiver, called on the main loop.
    std::function<void(const RemoteControlEvent& event)> on_remoteControlReceived;

    // True when the application received the event.
    bool send(const RemoteControlEvent& event);
    bool send(int subtype) { return send(RemoteControlEvent{RemoteControlEvent::Type::RemoteControl, subtype}); }

private:
    bool receiving_ = false;
};

}  // namespace media
