#pragma once

#include <string>

namespace radio {

// Requests to the web service.
struct NSUrlRequestFactory {
    // The edition's own user-agent text: application version, system
    // version and screen scale ("Yox Radio/4.2 (iPhone; iOS 10.3; mobile;
    // Scale/2.00)_app_"). "iPhone" is sent by tablets too.
    static std::string customUserAgent();
};

}  // namespace radio
