/*
 * Passes remote-control events to one stored callback, on the sender's stack; an empty receiver_
 * means that nobody listens, so beginReceiving with an empty function acts like endReceiving.
 */
#include "base/RemoteControlEvent.h"

#include "base/Shared.h"

namespace base {

const std::shared_ptr<RemoteControlEvents>& RemoteControlEvents::shared() {
    static SharedSlot<RemoteControlEvents> slot;
    return slot.get();
}

void RemoteControlEvents::beginReceiving(Receiver receiver) { receiver_ = std::move(receiver); }

void RemoteControlEvents::endReceiving() { receiver_ = nullptr; }

bool RemoteControlEvents::send(const RemoteControlEvent& event) {
    if (!receiver_) return false;
    auto receiver = receiver_;  // may end the receiving or replace itself
    receiver(event);
    return true;
}

}  // namespace base
