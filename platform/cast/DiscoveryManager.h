#pragma once

#include "cast/Device.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace cast {

class DiscoveryManagerListener {
public:
    virtual ~DiscoveryManagerListener() = default;
    virtual void didUpdateDeviceList() {}
};

// The cast devices found on the network, kept current while the cast
// context exists.
class DiscoveryManager {
public:
    // Listeners are held weakly; adding one twice adds it once.
    void addListener(const std::shared_ptr<DiscoveryManagerListener>& listener);
    void removeListener(const DiscoveryManagerListener* listener);

    const std::vector<std::shared_ptr<Device>>& devices() const { return devices_; }
    std::size_t deviceCount() const { return devices_.size(); }
    std::shared_ptr<Device> deviceAtIndex(std::size_t index) const;
    bool hasDiscoveredDevices() const { return !devices_.empty(); }

private:
    friend class CastContext;
    friend class CastSimulation;
    void update(std::vector<std::shared_ptr<Device>> devices);

    struct Entry {
        const DiscoveryManagerListener* identity;
        std::weak_ptr<DiscoveryManagerListener> listener;
    };
    std::vector<std::shared_ptr<Device>> devices_;
    std::vector<Entry> listeners_;
};

}  // namespace cast
