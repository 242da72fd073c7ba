#pragma once

#include <cstdio>
#include <string>

namespace radio {

// An object's address written with "%p".
inline std::string pointerString(const void* object) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", object);
    return buf;
}

}  // namespace radio
