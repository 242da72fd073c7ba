/*
 * Edits and searches a request's headers, kept as an ordered list and scanned from the front.
 */
#include "net/HttpRequest.h"

#include "net/HttpResponse.h"

#include <algorithm>

namespace net {

void HttpRequest::setHeader(const std::string& name, const std::string& value) {
    // Duplicates of the name go too, and the new pair moves to the end of the sending order.
    headers.erase(std::remove_if(headers.begin(), headers.end(),
                                 [&](const auto& h) { return headerNamesEqual(h.first, name); }),
                  headers.end());
    headers.emplace_back(name, value);
}

std::optional<std::string> HttpRequest::header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (headerNamesEqual(n, name)) return v;
    return std::nullopt;
}

}  // namespace net
