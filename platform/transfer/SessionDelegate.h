#pragma once

#include "base/Error.h"

#include <string>

namespace transfer {

// Who hears how a Session's transfers end. Both calls come on a worker
// thread, never on the main loop, and never for a cancelled transfer.
class SessionDelegate {
public:
    virtual ~SessionDelegate() = default;

    // The whole body is in the file at the path. The file is the session's:
    // it is removed once this returns, so copy what is to be kept.
    virtual void transferDidFinish(const std::string& identifier, const std::string& temporaryPath) = 0;
    // The transfer failed (the server's status when it answered with one
    // outside 200-299, else 0). Nothing of it is left on disk.
    virtual void transferDidFail(const std::string& identifier, const base::ErrorPtr& error, long statusCode) = 0;
};

}  // namespace transfer
