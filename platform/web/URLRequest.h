#pragma once

#include <string>

namespace web {

// What a web view is asked to load.
struct URLRequest {
    std::string url;
    URLRequest() = default;
    explicit URLRequest(std::string u) : url(std::move(u)) {}
};

}  // namespace web
