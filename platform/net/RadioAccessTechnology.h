#pragma once

#include <optional>
#include <string>

namespace net {

// The radio access technology of the cellular connection, by the names
// below. No modem exists here, so it is a setting: the launch setting
// "radioAccessTechnology" gives the first one ("LTE" unless set; "" for
// none), and the console and tests change it with setCurrent. Main thread.
struct RadioAccessTechnology {
    static constexpr const char* GPRS = "GPRS";
    static constexpr const char* Edge = "Edge";
    static constexpr const char* WCDMA = "WCDMA";
    static constexpr const char* HSDPA = "HSDPA";
    static constexpr const char* HSUPA = "HSUPA";
    static constexpr const char* CDMA1x = "CDMA1x";
    static constexpr const char* CDMAEVDORev0 = "CDMAEVDORev0";
    static constexpr const char* CDMAEVDORevA = "CDMAEVDORevA";
    static constexpr const char* CDMAEVDORevB = "CDMAEVDORevB";
    static constexpr const char* eHRPD = "eHRPD";
    static constexpr const char* LTE = "LTE";
    static constexpr const char* NRNSA = "NRNSA";
    static constexpr const char* NR = "NR";

    // The technology in use now; none without a cellular radio.
    static std::optional<std::string> current();
    // None (or an empty text) for no technology.
    static void setCurrent(std::optional<std::string> technology);
    // Forgets what was set: the launch setting applies again.
    static void reset();
};

}  // namespace net
