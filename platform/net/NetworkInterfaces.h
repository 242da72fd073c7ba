#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace net {

// One address of one network interface, as the operating system lists it.
struct InterfaceAddress {
    enum class Family { IPv4, IPv6, Other };

    std::string name;  // the interface's name
    bool isUp = false;
    Family family = Family::Other;
    std::vector<std::uint8_t> address;  // 4 bytes (IPv4) or 16 (IPv6), network order

    // An entry from an address text ("192.168.1.20", "fe80::1"); the family
    // follows the text, and an unreadable text gives an empty address.
    static InterfaceAddress fromText(std::string name, const std::string& addressText, bool isUp = true);
};

// The device's network interfaces with their addresses. The system's list
// (getifaddrs) carries Linux names; they are given the names the
// application knows: "en0" for Wi-Fi and Ethernet, "pdp_ip0" for cellular
// modems, "utun0" for tunnels, "lo0" for loopback (any other name stays).
class NetworkInterfaces {
public:
    // Entries with Linux names; none when the list cannot be had.
    using Source = std::function<std::optional<std::vector<InterfaceAddress>>()>;

    // Every address of every interface, renamed; none when the system's
    // list cannot be had.
    static std::optional<std::vector<InterfaceAddress>> list();
    // Tests: a table in place of the system's list (an empty source brings
    // the system's back; so does a reset of the shared objects).
    static void setSource(Source source);

    static std::string applicationName(const std::string& linuxName);
    // Dotted IPv4 or IPv6 text; none when the address does not convert.
    static std::optional<std::string> addressText(const InterfaceAddress& address);
};

}  // namespace net
