/*
 * Turns the system version text into one comparable number, reading the device once and keeping
 * the result.
 */
#include "core/OsVersionManager.h"

#include "base/Device.h"
#include "base/Shared.h"

#include <cstdlib>

namespace radio {

int OsVersionManager::versionOneDigitFromText(const std::string& version) {
    const char* p = version.c_str();
    char* end = nullptr;
    long major = std::strtol(p, &end, 10);
    long minor = 0;
    // Parsing stops at the next non-digit, so "10.3.2" gives minor 3; without a dot, minor stays
    // 0.
    if (end && *end == '.') minor = std::strtol(end + 1, nullptr, 10);
    return static_cast<int>(10 * major + minor);
}

int OsVersionManager::osVersionOneDigit() {
    static base::SharedSlot<int> slot;
    return *slot.get([] { return std::make_shared<int>(versionOneDigitFromText(base::Device::systemVersion())); });
}

}  // namespace radio
