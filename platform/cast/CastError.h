#pragma once

#include "base/Error.h"

namespace cast {

// The errors of sessions, in the domain "CastError".
struct CastError {
    static constexpr const char* kErrorDomain = "CastError";
    enum Code : long {
        DeviceUnavailable = 1,
        ReceiverApplicationNotFound = 2,
        ConnectionLost = 3,
        SessionStartFailed = 4,
        Cancelled = 5,
    };
    static base::ErrorPtr make(Code code, std::string description) {
        return base::Error::make(kErrorDomain, code, std::move(description));
    }
};

}  // namespace cast
