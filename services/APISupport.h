#pragma once

#include "base/Value.h"

#include <string>

namespace radio {

// Endpoint URLs of the web service: the server base URL, the endpoint path
// and a query that always carries the service key ("APIKey").
struct APISupport {
    // The full URL text. A missing leading "/" is added; the caller's
    // "APIKey" entry, if any, is replaced by the settings' key. The
    // parameters are a dictionary (or absent); the caller's stays unchanged.
    static std::string constructAPIUrlForEndpoint(const std::string& endpoint, const base::Value& queryParameters = {});
    // "key=value" pairs joined by "&", keys and values escaped as query
    // components (letters, digits and "-._~" stay; every other byte is
    // %XX). Texts stay as they are; numbers are written in decimal (true is
    // 1). No leading "?".
    static std::string queryStringFromDictionary(const base::Value& dictionary);

    // An identifier made into exactly one path segment: every byte outside
    // letters, digits and "-._~" is %XX, and the dot segments "." and ".."
    // are escaped too, so an id can neither add segments or a query nor
    // climb out of the endpoint.
    static std::string pathSegment(const std::string& identifier);
};

}  // namespace radio
