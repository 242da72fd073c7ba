#pragma once

#include "base/Error.h"
#include "base/Value.h"
#include "net/HttpRequest.h"

#include <functional>

namespace radio {

// Sends a request to the web service and decodes the answer as JSON. Every
// callback runs on the main loop: success or failure exactly once, then
// finally, last and once.
struct JsonHttpRequest {
    // The decoded top-level array or object (its containers are mutable).
    using Success = std::function<void(const base::Value& value)>;
    // The error, or none when there is nothing to report it with.
    using Failure = std::function<void(const base::ErrorPtr& error)>;
    // What success or failure got: the decoded value, or the error, or
    // neither.
    using Finally = std::function<void(const base::Value& value, const base::ErrorPtr& error)>;

    // Starts the transfer at once. A transfer failure (a status outside
    // 200-299 included) passes the client's error; a body that is not JSON,
    // or whose top level is not an array or an object, passes the
    // decoder's error. Success and finally may be empty.
    static void getDataUsingRequest(net::HttpRequest request, Success success, Failure failure, Finally finally = {});
};

}  // namespace radio
