#pragma once

#include "base/Error.h"

namespace radio {

// The error category of the application.
struct YoxRadio {
    // The one shared generic error of the stream services: empty domain,
    // code 0, no user information. Every call gives the same object.
    static const base::ErrorPtr& defaultError();
};

}  // namespace radio
