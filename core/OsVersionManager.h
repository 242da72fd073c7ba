#pragma once

#include <string>

namespace radio {

class OsVersionManager {
public:
    // The system version as 10 x major + minor ("10.3.2" is 103, "9" is 90),
    // read once from the device.
    static int osVersionOneDigit();
    static int versionOneDigitFromText(const std::string& version);
};

}  // namespace radio
