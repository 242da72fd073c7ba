/*
 * Lists the device's network interfaces under the names the application uses, and converts
 * addresses between text and bytes. Entries come from an injected source when one is set,
 * otherwise from the system, and both go through the same renaming. An address is held as raw
 * bytes in network order, 4 for IPv4 and 16 for IPv6, or left empty when there is none.
 */
#include "net/NetworkInterfaces.h"

#include "base/Shared.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

namespace net {

namespace {

// Keeps the override in a function static, created on first use. The comma expression registers
// the reset just once, and that reset empties the source so that list falls back to the system.
NetworkInterfaces::Source& injected() {
    static NetworkInterfaces::Source source;
    static const bool registered = (base::Shared::registerReset([] {
                                        source = nullptr;
                                        return false;
                                    }),
                                    true);
    (void)registered;
    return source;
}

std::optional<std::vector<InterfaceAddress>> systemList() {
    ifaddrs* head = nullptr;
    if (getifaddrs(&head) != 0) return std::nullopt;
    std::vector<InterfaceAddress> out;
    // getifaddrs gives one node per address, so an interface can appear several times.
    for (ifaddrs* i = head; i; i = i->ifa_next) {
        InterfaceAddress entry;
        entry.name = i->ifa_name ? i->ifa_name : "";
        entry.isUp = (i->ifa_flags & IFF_UP) != 0;
        // ifa_addr may be null. Such nodes, and those of other families, stay in the list without
        // address bytes.
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET) {
            entry.family = InterfaceAddress::Family::IPv4;
            auto* in = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
            auto* bytes = reinterpret_cast<const std::uint8_t*>(&in->sin_addr);
            entry.address.assign(bytes, bytes + 4);
        } else if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET6) {
            entry.family = InterfaceAddress::Family::IPv6;
            auto* in6 = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
            auto* bytes = reinterpret_cast<const std::uint8_t*>(&in6->sin6_addr);
            entry.address.assign(bytes, bytes + 16);
        }
        out.push_back(std::move(entry));
    }
    // Names and bytes have been copied, so the system's list can be freed.
    freeifaddrs(head);
    return out;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

InterfaceAddress InterfaceAddress::fromText(std::string name, const std::string& addressText, bool isUp) {
    InterfaceAddress entry;
    entry.name = std::move(name);
    entry.isUp = isUp;
    std::uint8_t buf[16];
    // Text that neither parser accepts still makes an entry, without bytes, and a colon decides
    // its family: "fe80::zz" counts as IPv6, "abc" as IPv4.
    if (inet_pton(AF_INET, addressText.c_str(), buf) == 1) {
        entry.family = Family::IPv4;
        entry.address.assign(buf, buf + 4);
    } else if (inet_pton(AF_INET6, addressText.c_str(), buf) == 1) {
        entry.family = Family::IPv6;
        entry.address.assign(buf, buf + 16);
    } else if (addressText.find(':') != std::string::npos) {
        entry.family = Family::IPv6;
    } else {
        entry.family = Family::IPv4;
    }
    return entry;
}

std::optional<std::vector<InterfaceAddress>> NetworkInterfaces::list() {
    auto entries = injected() ? injected()() : systemList();
    // A failed listing stays distinct from an empty one.
    if (!entries) return std::nullopt;
    for (auto& entry : *entries) entry.name = applicationName(entry.name);
    return entries;
}

void NetworkInterfaces::setSource(Source source) { injected() = std::move(source); }

// Folds many system names into a few, so results are not unique: "wlan0" and "eth1" both become
// "en0". Names already converted come out unchanged.
std::string NetworkInterfaces::applicationName(const std::string& n) {
    // Only "lo" itself or an alias such as "lo:1" matches, not every name that begins with "lo".
    if (n == "lo" || startsWith(n, "lo:")) return "lo0";
    if (startsWith(n, "wl") || startsWith(n, "eth") || startsWith(n, "en")) return "en0";
    if (startsWith(n, "wwan") || startsWith(n, "rmnet") || startsWith(n, "ccmni") || startsWith(n, "ppp"))
        return "pdp_ip0";
    if (startsWith(n, "tun") || startsWith(n, "wg") || startsWith(n, "ipsec") || startsWith(n, "vti"))
        return "utun0";
    return n;
}

std::optional<std::string> NetworkInterfaces::addressText(const InterfaceAddress& address) {
    char buf[INET6_ADDRSTRLEN] = {};
    if (address.family == InterfaceAddress::Family::IPv4 && address.address.size() == 4) {
        if (inet_ntop(AF_INET, address.address.data(), buf, sizeof buf)) return std::string(buf);
    } else if (address.family == InterfaceAddress::Family::IPv6 && address.address.size() == 16) {
        if (inet_ntop(AF_INET6, address.address.data(), buf, sizeof buf)) return std::string(buf);
    }
    return std::nullopt;
}

}  // namespace net
