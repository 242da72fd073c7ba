/*
 * Hands remote commands from one shared center to base::RemoteControlEvents and returns whether
 * the application received them.
 */
#include "media/RemoteCommandCenter.h"

#include "base/Shared.h"

namespace media {

const std::shared_ptr<RemoteCommandCenter>& RemoteCommandCenter::shared() {
    static base::SharedSlot<RemoteCommandCenter> slot;
    return slot.get();
}

bool RemoteCommandCenter::send(const base::RemoteControlEvent& event) {
    return base::RemoteControlEvents::shared()->send(event);
}

}  // namespace media
