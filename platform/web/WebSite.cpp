#include "web/WebSite.h"

#include "base/FileSystem.h"
#include "base/Shared.h"
#include "net/HttpClient.h"
#include "net/HttpError.h"
#include "net/URL.h"

#include <cctype>

namespace web {

namespace {
std::string withoutFragment(const std::string& url) {
    auto hash = url.find('#');
    return hash == std::string::npos ? url : url.substr(0, hash);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A page is no bigger than this; a larger answer fails the load.
constexpr std::size_t kMaxPageBytes = 8 * 1024 * 1024;
}  // namespace

const std::shared_ptr<WebSite>& WebSite::shared() {
    static base::SharedSlot<WebSite> slot;
    return slot.get();
}

base::ErrorPtr WebSite::error(long code) {
    std::string text;
    switch (code) {
    case Cancelled: text = "cancelled"; break;
    case UnsupportedURL: text = "unsupported URL"; break;
    case CannotFindHost: text = "A server with the specified hostname could not be found."; break;
    case NotConnectedToInternet: text = "The Internet connection appears to be offline."; break;
    case FileDoesNotExist: text = "The requested URL was not found on this server."; break;
    default: break;
    }
    return base::Error::make(kURLErrorDomain, code, text);
}

void WebSite::addPage(const std::string& url, std::string html, std::string title) {
    pages_[withoutFragment(url)] = Content{std::move(html), std::move(title), nullptr};
}

void WebSite::addFailure(const std::string& urlPrefix, base::ErrorPtr e) { failures_.push_back({urlPrefix, std::move(e)}); }

void WebSite::addServer(const std::string& host, const std::string& baseURL) {
    std::string base = baseURL;
    while (!base.empty() && base.back() == '/') base.pop_back();
    servers_[lower(host)] = base;
}

bool WebSite::isServed(const std::string& text) const {
    auto url = net::URL::parse(text);
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return false;
    return servers_.count(lower(url->host())) > 0;
}

void WebSite::removeAll() {
    pages_.clear();
    failures_.clear();
    servers_.clear();
    offline_ = false;
}

net::HttpTask WebSite::load(const std::string& text, std::function<void(Content)> completion) const {
    Content c = known(text);
    if (c.error || !isServed(text) || pages_.count(withoutFragment(text))) {
        completion(std::move(c));
        return {};
    }
    auto url = net::URL::parse(text);
    const std::string host = lower(url->host());
    const std::string query = url->query();
    net::HttpRequest request(servers_.at(host) + url->path() + (query.empty() ? "" : "?" + query));
    request.setHeader("Host", host);
    request.maxBodyBytes = kMaxPageBytes;
    return net::HttpClient::shared()->send(request, [completion](const net::HttpResult& result) {
        Content page;
        const base::ErrorPtr& e = result.error;
        if (result.response && (!e || net::HttpError::statusCode(e))) {
            // A page of any status is a page, as a browser shows it.
            page.html = result.response->body;
        } else {
            // The transfer's codes are the platform's own.
            page.error = base::Error::make(kURLErrorDomain, e ? e->code() : -1, e ? e->description() : "");
        }
        completion(std::move(page));
    });
}

WebSite::Content WebSite::known(const std::string& text) const {
    Content c;
    auto url = net::URL::parse(text);
    if (text == "about:blank") return c;
    if (!url) {
        c.error = error(UnsupportedURL);
        return c;
    }
    for (auto& [prefix, e] : failures_)
        if (text.rfind(prefix, 0) == 0) {
            c.error = e;
            return c;
        }
    const std::string scheme = url->scheme();
    if (scheme == "file") {
        auto bytes = base::FileSystem::readFile(url->filePath());
        if (!bytes) c.error = error(FileDoesNotExist);
        else c.html = *bytes;
        return c;
    }
    if (scheme != "http" && scheme != "https") {
        c.error = error(UnsupportedURL);
        return c;
    }
    if (offline_) {
        c.error = error(NotConnectedToInternet);
        return c;
    }
    if (auto it = pages_.find(withoutFragment(text)); it != pages_.end()) return it->second;
    c.title = url->host();
    return c;
}

}  // namespace web
