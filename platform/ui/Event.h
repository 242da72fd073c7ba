#pragma once

namespace ui {

enum class EventType { Touches, Motion, RemoteControl };

// What a remote-control event asks for: the lock screen, headphones and the
// media layer's remote commands send these.
enum class EventSubtype {
    None = 0,
    RemoteControlPlay = 100,
    RemoteControlPause = 101,
    RemoteControlStop = 102,
    RemoteControlTogglePlayPause = 103,
    RemoteControlNextTrack = 104,
    RemoteControlPreviousTrack = 105,
    RemoteControlBeginSeekingBackward = 106,
    RemoteControlEndSeekingBackward = 107,
    RemoteControlBeginSeekingForward = 108,
    RemoteControlEndSeekingForward = 109,
};

// An event that travels the responder chain (run-loop seconds as its time).
struct Event {
    EventType type = EventType::RemoteControl;
    EventSubtype subtype = EventSubtype::None;
    double timestamp = 0;
};

}  // namespace ui
