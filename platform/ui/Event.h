#pragma once

#include "media/RemoteCommandCenter.h"

namespace ui {

// Kinds and subtypes take the media layer's numbers: its remote command
// centre carries them, and the application turns them back into these.
enum class EventType {
    Touches = int(media::RemoteControlEvent::Type::Touches),
    Motion = int(media::RemoteControlEvent::Type::Motion),
    RemoteControl = int(media::RemoteControlEvent::Type::RemoteControl),
};

// What a remote-control event asks for: the lock screen, headphones and the
// media layer's remote commands send these.
enum class EventSubtype {
    None = media::RemoteControlEvent::None,
    RemoteControlPlay = media::RemoteControlEvent::Play,
    RemoteControlPause = media::RemoteControlEvent::Pause,
    RemoteControlStop = media::RemoteControlEvent::Stop,
    RemoteControlTogglePlayPause = media::RemoteControlEvent::TogglePlayPause,
    RemoteControlNextTrack = media::RemoteControlEvent::NextTrack,
    RemoteControlPreviousTrack = media::RemoteControlEvent::PreviousTrack,
    RemoteControlBeginSeekingBackward = media::RemoteControlEvent::BeginSeekingBackward,
    RemoteControlEndSeekingBackward = media::RemoteControlEvent::EndSeekingBackward,
    RemoteControlBeginSeekingForward = media::RemoteControlEvent::BeginSeekingForward,
    RemoteControlEndSeekingForward = media::RemoteControlEvent::EndSeekingForward,
};

// An event that travels the responder chain (run-loop seconds as its time).
struct Event {
    EventType type = EventType::RemoteControl;
    EventSubtype subtype = EventSubtype::None;
    double timestamp = 0;
};

}  // namespace ui
