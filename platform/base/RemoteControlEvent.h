#pragma once

#include <functional>
#include <memory>

namespace base {

// A remote-control event: from the lock screen, headphones, the media
// layer's remote commands, tests or the console. The view layer's event
// kinds and subtypes carry the same numbers.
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

// The road of remote-control events from whatever sends them to the
// application: it has one receiver from beginReceiving until endReceiving,
// and events outside that time are dropped. Main loop.
class RemoteControlEvents {
public:
    using Receiver = std::function<void(const RemoteControlEvent& event)>;

    static const std::shared_ptr<RemoteControlEvents>& shared();

    // Replaces the receiver, if there was one.
    void beginReceiving(Receiver receiver);
    void endReceiving();
    bool isReceiving() const { return bool(receiver_); }

    // True when the receiver took the event.
    bool send(const RemoteControlEvent& event);

private:
    Receiver receiver_;
};

}  // namespace base
