#include "web/WebSite.h"

#include "base/FileSystem.h"
#include "base/Shared.h"
#include "net/URL.h"

namespace web {

namespace {
std::string withoutFragment(const std::string& url) {
    auto hash = url.find('#');
    return hash == std::string::npos ? url : url.substr(0, hash);
}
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

void WebSite::removeAll() {
    pages_.clear();
    failures_.clear();
    offline_ = false;
}

WebSite::Content WebSite::load(const std::string& text) const {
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
