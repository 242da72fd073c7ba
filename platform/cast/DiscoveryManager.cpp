/*
 * Keeps the current device list and tells listeners when update replaces it. The new list is
 * stored before the calls go out, so a listener that reads it in its callback sees the new
 * devices.
 */
#include "cast/DiscoveryManager.h"

#include <algorithm>

namespace cast {

void DiscoveryManager::addListener(const std::shared_ptr<DiscoveryManagerListener>& listener) {
    if (!listener) return;
    // The address alone is not enough: a new listener can be allocated where a dead one was, so an
    // expired entry never counts as a match.
    for (auto& e : listeners_)
        if (e.identity == listener.get() && !e.listener.expired()) return;
    std::erase_if(listeners_, [](const Entry& e) { return e.listener.expired(); });
    listeners_.push_back({listener.get(), listener});
}

void DiscoveryManager::removeListener(const DiscoveryManagerListener* listener) {
    std::erase_if(listeners_, [listener](const Entry& e) { return e.identity == listener || e.listener.expired(); });
}

std::shared_ptr<Device> DiscoveryManager::deviceAtIndex(std::size_t index) const {
    return index < devices_.size() ? devices_[index] : nullptr;
}

void DiscoveryManager::update(std::vector<std::shared_ptr<Device>> devices) {
    devices_ = std::move(devices);
    // Iterates over a copy because a callback may add or remove listeners, which would invalidate
    // iterators into listeners_.
    std::vector<Entry> listeners = listeners_;
    for (auto& e : listeners)
        if (auto l = e.listener.lock()) l->didUpdateDeviceList();
}

}  // namespace cast
