#pragma once

#include "services/BaseManager.h"

#include "net/Reachability.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace radio {

// How good the network connection is, as one class posted on
// "CONNECTION_TOKEN" (a number) at every update, changed or not:
// -1 unknown, 0 none (also before the first answer), 1 cellular of the
// second generation, 2 of the third, 3 of the fourth or fifth, 4 Wi-Fi.
// Also finds the device's address for diagnostics. Main thread.
class ConnectionManager : public BaseManager {
public:
    static constexpr const char* kToken = "CONNECTION_TOKEN";

    enum Class : long { Unknown = -1, None = 0, Cellular2G = 1, Cellular3G = 2, Cellular4G = 3, WiFi = 4 };

    // Made once: the class is 0, then monitoring starts.
    static const std::shared_ptr<ConnectionManager>& shared();

    // Sets the class from the status (on cellular, from the radio access
    // technology), then posts it.
    static void updateNetworkState(net::Reachability::Status status);
    // The class of a cellular connection by its radio access technology; a
    // technology it does not know, or none, counts as the third generation.
    static long cellularClassForTechnology(const std::optional<std::string>& technology);

    using BaseManager::addListener;
    using BaseManager::listen;
    using BaseManager::removeListener;
    static void addListener(const void* observer, Selector selector);
    [[nodiscard]] static base::ObserverToken listen(Selector selector);
    static void removeListener(const void* observer);

    std::string className() const override { return "ConnectionManager"; }

    // Gives the shared monitor a change handler, then starts it.
    void start();
    // Posts again from the monitor's current status.
    void update();

    long currentConnection() const { return currentConnection_; }
    void setCurrentConnection(long value) { currentConnection_ = value; }
    long currentConnectionType() const { return currentConnection_; }
    bool currentConnectionEqualOrBetter(long value) const { return currentConnection_ >= value; }

    // The first address of the tunnel, then Wi-Fi, then cellular interface,
    // IPv4 or IPv6 first as asked; "0.0.0.0" when there is none.
    std::string getIPAddress(bool preferIPv4) const;
    // "<interface>/ipv4" or "<interface>/ipv6" to the address text, for
    // every interface that is up; none when there is no address.
    std::optional<std::map<std::string, std::string>> getIPAddresses() const;

private:
    long currentConnection_ = None;
};

}  // namespace radio
