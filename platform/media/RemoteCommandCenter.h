#pragma once

#include "base/RemoteControlEvent.h"

#include <memory>

namespace media {

// The media layer's remote commands (lock screen, headphones): each one is
// sent to the application as a remote-control event, while the application
// receives them (base::RemoteControlEvents); otherwise it is dropped.
class RemoteCommandCenter {
public:
    static const std::shared_ptr<RemoteCommandCenter>& shared();

    // True when the application received the event.
    bool send(const base::RemoteControlEvent& event);
    bool send(int subtype) {
        return send(base::RemoteControlEvent{base::RemoteControlEvent::Type::RemoteControl, subtype});
    }
};

}  // namespace media
