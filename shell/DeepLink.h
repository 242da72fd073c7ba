#pragma once

#include <optional>
#include <string>
#include <vector>

namespace radio {

// A link from outside the application, taken apart as the platform's URL
// class would: scheme, host, the path's components after the root (empty
// ones left out) and fragment; a query is dropped. A text without a scheme
// gives empty parts, one without "//" after it only its scheme (and
// fragment).
struct DeepLink {
    std::string scheme;
    std::string host;
    std::vector<std::string> pathComponents;
    std::optional<std::string> fragment;

    static DeepLink parse(const std::string& url);
};

}  // namespace radio
