#pragma once

#include "base/Error.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

// Header names compare without regard to case.
bool headerNamesEqual(const std::string& a, const std::string& b);

// The answer of a server: the final one after redirects.
struct HttpResponse {
    long statusCode = 0;
    std::string url;  // the address that answered, after redirects
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // empty when the body went to the request's destination file
    long long receivedBodyBytes = 0;

    std::optional<std::string> header(const std::string& name) const;
    // "Content-Length", or -1 when absent or unreadable.
    long long expectedContentLength() const;
    // "Content-Type" without its parameters, in lower case; empty when absent.
    std::string mimeType() const;
};

// How a transfer ended. The error is set for every failure, a status
// outside 200-299 included; the response is there whenever the server sent
// a status line, also when the transfer failed afterwards.
struct HttpResult {
    std::optional<HttpResponse> response;
    base::ErrorPtr error;

    bool ok() const { return error == nullptr; }
};

}  // namespace net
