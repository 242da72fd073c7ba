/*
 * Reads single facts out of an answer's raw header list. The typed getters go through the lookup
 * by name, where the first match wins.
 */
#include "net/HttpResponse.h"

#include <cctype>
#include <cstdlib>

namespace net {

bool headerNamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::optional<std::string> HttpResponse::header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (headerNamesEqual(n, name)) return v;
    return std::nullopt;
}

long long HttpResponse::expectedContentLength() const {
    auto v = header("Content-Length");
    if (!v || v->empty()) return -1;
    char* end = nullptr;
    long long n = std::strtoll(v->c_str(), &end, 10);
    // Refuses text without digits, trailing characters as in "5, 5", and negative numbers. A
    // number too large for long long arrives here as its maximum.
    if (end == v->c_str() || *end != '\0' || n < 0) return -1;
    return n;
}

std::string HttpResponse::mimeType() const {
    auto v = header("Content-Type");
    if (!v) return {};
    // Without a ';' the whole value is kept. "Image/PNG ; q=1" ends up as "image/png".
    std::string type = v->substr(0, v->find(';'));
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.pop_back();
    std::size_t start = 0;
    while (start < type.size() && std::isspace(static_cast<unsigned char>(type[start]))) ++start;
    type = type.substr(start);
    for (auto& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

}  // namespace net
