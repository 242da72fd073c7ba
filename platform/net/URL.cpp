#include "net/URL.h"

#include <curl/curl.h>

namespace net {

namespace {

struct Handle {
    CURLU* h = curl_url();
    ~Handle() { curl_url_cleanup(h); }
};

std::optional<std::string> full(CURLU* h) {
    char* out = nullptr;
    if (curl_url_get(h, CURLUPART_URL, &out, 0) != CURLUE_OK) return std::nullopt;
    std::string s = out;
    curl_free(out);
    return s;
}

constexpr unsigned kFlags = CURLU_NON_SUPPORT_SCHEME;

}  // namespace

std::optional<URL> URL::parse(const std::string& text) {
    Handle u;
    if (text.empty() || curl_url_set(u.h, CURLUPART_URL, text.c_str(), kFlags) != CURLUE_OK) return std::nullopt;
    auto s = full(u.h);
    if (!s) return std::nullopt;
    return URL(*s);
}

std::optional<URL> URL::fileURLWithPath(const std::string& path) {
    if (path.empty() || path[0] != '/') return std::nullopt;
    Handle u;
    if (curl_url_set(u.h, CURLUPART_SCHEME, "file", 0) != CURLUE_OK) return std::nullopt;
    if (curl_url_set(u.h, CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK) return std::nullopt;
    auto s = full(u.h);
    if (!s) return std::nullopt;
    return URL(*s);
}

std::optional<URL> URL::resolving(const std::string& reference) const {
    Handle u;
    if (curl_url_set(u.h, CURLUPART_URL, text_.c_str(), kFlags) != CURLUE_OK) return std::nullopt;
    if (curl_url_set(u.h, CURLUPART_URL, reference.c_str(), kFlags) != CURLUE_OK) return std::nullopt;
    auto s = full(u.h);
    if (!s) return std::nullopt;
    return URL(*s);
}

std::string URL::part(int which, bool decode) const {
    Handle u;
    if (curl_url_set(u.h, CURLUPART_URL, text_.c_str(), kFlags) != CURLUE_OK) return {};
    char* out = nullptr;
    if (curl_url_get(u.h, static_cast<CURLUPart>(which), &out, decode ? CURLU_URLDECODE : 0) != CURLUE_OK) return {};
    std::string s = out;
    curl_free(out);
    return s;
}

std::string URL::scheme() const { return part(CURLUPART_SCHEME, false); }
std::string URL::host() const { return part(CURLUPART_HOST, false); }
std::string URL::path() const { return part(CURLUPART_PATH, false); }
std::string URL::query() const { return part(CURLUPART_QUERY, false); }

std::string URL::filePath() const {
    if (!isFileURL()) return {};
    return part(CURLUPART_PATH, true);
}

}  // namespace net
