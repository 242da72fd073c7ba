/*
 * Keeps the current connection class in one shared manager and posts it on kToken with each status
 * report. Reports come from the reachability monitor through the callback set in start, or from
 * update, which reads the status on demand. Both end in updateNetworkState, which stores the class
 * before it posts. The address functions stand apart: they list the interfaces afresh on each call
 * and leave the connection class alone.
 */
#include "services/ConnectionManager.h"

#include "base/Shared.h"
#include "net/NetworkInterfaces.h"
#include "net/RadioAccessTechnology.h"

#include <array>

namespace radio {

const std::shared_ptr<ConnectionManager>& ConnectionManager::shared() {
    static base::SharedSlot<ConnectionManager> slot;
    // Later calls find the slot filled and skip the start, so a status reported during start does
    // not start the manager again.
    if (!slot.exists()) {
        // Stored before it starts, so that whatever the start reaches finds it.
        slot.get()->setCurrentConnection(None);
        slot.get()->start();
    }
    return slot.get();
}

// An unknown or missing technology falls in the middle class: LTE gives Cellular4G, Edge gives
// Cellular2G, no value gives Cellular3G.
long ConnectionManager::cellularClassForTechnology(const std::optional<std::string>& technology) {
    using T = net::RadioAccessTechnology;
    if (!technology) return Cellular3G;
    const std::string& t = *technology;
    if (t == T::LTE || t == T::NR || t == T::NRNSA) return Cellular4G;
    if (t == T::Edge || t == T::GPRS || t == T::CDMA1x) return Cellular2G;
    // WCDMA, HSDPA, HSUPA, the CDMA EV-DO revisions, eHRPD, and whatever
    // comes that we do not know yet.
    return Cellular3G;
}

void ConnectionManager::updateNetworkState(net::Reachability::Status status) {
    auto& manager = shared();
    switch (status) {
        case net::Reachability::Status::Unknown: manager->setCurrentConnection(Unknown); break;
        case net::Reachability::Status::NotReachable: manager->setCurrentConnection(None); break;
        case net::Reachability::Status::ReachableViaWiFi: manager->setCurrentConnection(WiFi); break;
        case net::Reachability::Status::ReachableViaCellular:
            manager->setCurrentConnection(cellularClassForTechnology(net::RadioAccessTechnology::current()));
            break;
    }
    // Posted even when the class has not changed, so listeners must cope with repeats.
    postNotificationWithData(base::Value(manager->currentConnection()), kToken, managerClass("ConnectionManager"));
}

void ConnectionManager::addListener(const void* observer, Selector selector) {
    BaseManager::addListener(observer, std::move(selector), kToken);
}

base::ObserverToken ConnectionManager::listen(Selector selector) { return BaseManager::listen(kToken, std::move(selector)); }

void ConnectionManager::removeListener(const void* observer) { BaseManager::removeListener(observer, kToken); }

void ConnectionManager::start() {
    auto& monitor = net::Reachability::shared();
    // Set before the monitor starts, so that a status reported during its start is not missed.
    monitor->on_status_change = [](net::Reachability::Status status) { updateNetworkState(status); };
    monitor->start();
}

void ConnectionManager::update() { updateNetworkState(net::Reachability::shared()->status()); }

std::string ConnectionManager::getIPAddress(bool preferIPv4) const {
    static const std::array<const char*, 6> ipv4First = {"utun0/ipv4", "utun0/ipv6", "en0/ipv4",
                                                         "en0/ipv6",   "pdp_ip0/ipv4", "pdp_ip0/ipv6"};
    static const std::array<const char*, 6> ipv6First = {"utun0/ipv6", "utun0/ipv4", "en0/ipv6",
                                                         "en0/ipv4",   "pdp_ip0/ipv6", "pdp_ip0/ipv4"};
    auto addresses = getIPAddresses();
    if (addresses)
        for (const char* key : preferIPv4 ? ipv4First : ipv6First)
            if (auto it = addresses->find(key); it != addresses->end()) return it->second;
    return "0.0.0.0";
}

std::optional<std::map<std::string, std::string>> ConnectionManager::getIPAddresses() const {
    std::map<std::string, std::string> table;
    if (auto interfaces = net::NetworkInterfaces::list()) {
        for (const auto& entry : *interfaces) {
            if (!entry.isUp) continue;
            const char* family = entry.family == net::InterfaceAddress::Family::IPv4   ? "ipv4"
                                 : entry.family == net::InterfaceAddress::Family::IPv6 ? "ipv6"
                                                                                       : nullptr;
            if (!family) continue;
            auto text = net::NetworkInterfaces::addressText(entry);
            if (!text) continue;
            // Keys look like "en0/ipv4". A second address of the same interface and family
            // replaces the first.
            table[entry.name + "/" + family] = *text;
        }
    }
    // No value covers both a failed listing and one with no usable address.
    if (table.empty()) return std::nullopt;
    return table;
}

}  // namespace radio
