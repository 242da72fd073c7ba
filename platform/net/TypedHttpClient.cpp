/*
 * Builds the plain GET request that get() sends for a URL.
 */
#include "net/TypedHttpClient.h"

namespace net {

HttpRequest TypedHttpClient::request(const std::string& url) {
    HttpRequest request(url);
    request.method = "GET";
    return request;
}

}  // namespace net
