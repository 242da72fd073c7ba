#pragma once

#include "net/HttpRequest.h"

#include <string>

namespace radio {

// Requests to the web service.
struct NSUrlRequestFactory {
    // A GET request for the URL text, taken unchanged, with the header
    // "User-Agent" set to the chosen user agent (read again for every
    // request) and no other header. The URL carries the service key: it is
    // never written to a log.
    static net::HttpRequest createRequestAgainstUrl(const std::string& url);

    // The edition's own user-agent text: application version, system
    // version and screen scale ("Yox Radio/4.2 (iPhone; iOS 10.3; mobile;
    // Scale/2.00)_app_"). "iPhone" is sent by tablets too.
    static std::string customUserAgent();
};

}  // namespace radio
