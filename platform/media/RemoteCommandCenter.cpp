#include "media/RemoteCommandCenter.h"

#include "base/Shared.h"

namespace media {

const std::shared_ptr<RemoteCommandCenter>& RemoteCommandCenter::shared() {
    static base::SharedSlot<RemoteCommandCenter> slot;
    return slot.get();
}

bool RemoteCommandCenter::send(const RemoteControlEvent& event) {
    if (!receiving_ || !on_remoteControlReceived) return false;
    auto receiver = on_remoteControlReceived;  // may replace itself
    receiver(event);
    return true;
}

}  // namespace media
