#pragma once

#include "base/RemoteControlEvent.h"

namespace ui {

// Kinds and subtypes take the numbers of base::RemoteControlEvent, which
// carries them to the application; it turns them back into these.
enum class EventType {
    Touches = int(base::RemoteControlEvent::Type::Touches),
    Motion = int(base::RemoteControlEvent::Type::Motion),
    RemoteControl = int(base::RemoteControlEvent::Type::RemoteControl),
};

// What a remote-control event asks for: the lock screen, headphones and the
// media layer's remote commands send these.
enum class EventSubtype {
    None = base::RemoteControlEvent::None,
    RemoteControlPlay = base::RemoteControlEvent::Play,
    RemoteControlPause = base::RemoteControlEvent::Pause,
    RemoteControlStop = base::RemoteControlEvent::Stop,
    RemoteControlTogglePlayPause = base::RemoteControlEvent::TogglePlayPause,
    RemoteControlNextTrack = base::RemoteControlEvent::NextTrack,
    RemoteControlPreviousTrack = base::RemoteControlEvent::PreviousTrack,
    RemoteControlBeginSeekingBackward = base::RemoteControlEvent::BeginSeekingBackward,
    RemoteControlEndSeekingBackward = base::RemoteControlEvent::EndSeekingBackward,
    RemoteControlBeginSeekingForward = base::RemoteControlEvent::BeginSeekingForward,
    RemoteControlEndSeekingForward = base::RemoteControlEvent::EndSeekingForward,
};

// An event that travels the responder chain (run-loop seconds as its time).
struct Event {
    EventType type = EventType::RemoteControl;
    EventSubtype subtype = EventSubtype::None;
    double timestamp = 0;
};

}  // namespace ui
