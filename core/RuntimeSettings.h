#pragma once

namespace radio {

// The one settings object. The edition constants are fixed when a binary is
// linked: each edition library defines them.
class RuntimeSettings {
public:
    static bool isYox();
    static bool isKalo();
};

}  // namespace radio
