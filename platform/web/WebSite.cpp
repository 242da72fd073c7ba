/*
 * Keeps the table of pages, failures, servers and the offline switch that decides what web views
 * can reach. Addresses are brought to a common form first, so that spelling, default ports and
 * fragments do not matter when pages and hosts are matched. Each change ends in publish, which
 * hands the whole table to the site proxy if that is running and allows the hosts in the engine.
 * Web views also ask failureFor before a navigation starts, and it judges by the same table.
 */
#include "web/WebSite.h"

#include "base/Shared.h"
#include "net/URL.h"
#include "web/SiteProxy.h"
#include "web/WebEngine.h"

#include <cctype>

namespace web {

namespace {

std::string withoutFragment(const std::string& url) {
    auto hash = url.find('#');
    return hash == std::string::npos ? url : url.substr(0, hash);
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Works one character at a time over the input, so the ampersands it adds are not escaped again.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A web address's scheme, host and port ("" and 0 for any other address).
struct Origin {
    std::string scheme, host;
    int port = 0;
    std::string rest;  // path and query
};

Origin originOf(const std::string& text) {
    Origin o;
    auto url = net::URL::parse(withoutFragment(text));
    // Callers recognise an address that is no web one by the empty scheme.
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return o;
    o.scheme = url->scheme();
    o.host = lower(url->host());
    o.port = o.scheme == "https" ? 443 : 80;
    // The port, when the authority gives one.
    const std::string& all = url->absoluteString();
    const auto start = all.find("://") + 3;
    std::string authority = all.substr(start, all.find_first_of("/?#", start) - start);
    // User information goes first, as a colon in it would otherwise be taken for the one before
    // the port.
    if (auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    const auto close = authority.rfind(']');
    const auto colon = authority.rfind(':');
    // A colon inside the brackets of an IPv6 host is no port separator: "[::1]:8080" has its last
    // colon after the bracket and gives 8080, while "[::1]" keeps the scheme's port.
    if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
        const std::string digits = authority.substr(colon + 1);
        // At most five digits, so stoi can neither overflow nor throw; anything else leaves the
        // scheme's port.
        if (!digits.empty() && digits.size() < 6 && digits.find_first_not_of("0123456789") == std::string::npos)
            o.port = std::stoi(digits);
    }
    const std::string query = url->query();
    o.rest = (url->path().empty() ? "/" : url->path()) + (query.empty() ? "" : "?" + query);
    return o;
}

// "https://Radio.Example:8443/a?b#c" -> "https://radio.example:8443/a?b",
// the form the proxy matches pages by; "" for an address that is no web one.
std::string pageKey(const std::string& text) {
    const Origin o = originOf(text);
    if (o.scheme.empty()) return "";
    const bool usual = (o.scheme == "http" && o.port == 80) || (o.scheme == "https" && o.port == 443);
    return o.scheme + "://" + o.host + (usual ? "" : ":" + std::to_string(o.port)) + o.rest;
}

std::string authorityOf(const std::string& baseURL) {
    const Origin o = originOf(baseURL);
    return o.scheme == "http" ? o.host + ":" + std::to_string(o.port) : "";
}

}  // namespace

const std::shared_ptr<WebSite>& WebSite::shared() {
    static base::SharedSlot<WebSite> slot;
    return slot.get();
}

WebSite::WebSite() { publish(); }

WebSite::~WebSite() {
    // A running proxy would go on answering from the old table, so it gets an empty one; a proxy
    // that was never started is not started for this.
    if (auto* proxy = SiteProxy::ifStarted()) proxy->setTable({});
}

// A code not listed gives an error with that code and an empty text.
base::ErrorPtr WebSite::error(long code) {
    std::string text;
    switch (code) {
    case Cancelled: text = "cancelled"; break;
    case TimedOut: text = "The request timed out."; break;
    case UnsupportedURL: text = "unsupported URL"; break;
    case CannotFindHost: text = "A server with the specified hostname could not be found."; break;
    case CannotConnectToHost: text = "Could not connect to the server."; break;
    case NetworkConnectionLost: text = "The network connection was lost."; break;
    case NotConnectedToInternet: text = "The Internet connection appears to be offline."; break;
    case BadServerResponse: text = "The server answered in a way that cannot be read."; break;
    case SecureConnectionFailed: text = "A secure connection to the server cannot be made."; break;
    case FileDoesNotExist: text = "The requested URL was not found on this server."; break;
    default: break;
    }
    return base::Error::make(kURLErrorDomain, code, text);
}

void WebSite::addPage(const std::string& url, std::string html, const std::string& title) {
    if (html.empty()) html = "<!DOCTYPE html>\n<html><head><title>" + escaped(title) + "</title></head><body></body></html>\n";
    const std::string key = pageKey(url);
    // An address that is no web one is kept as written, less its fragment. Adding a page at the
    // same key again replaces the earlier one.
    pages_[key.empty() ? withoutFragment(url) : key] = std::move(html);
    publish();
}

void WebSite::addFailure(const std::string& urlPrefix, base::ErrorPtr e) {
    // The prefix is kept as given and compared as plain text, so its case and port must be spelled
    // as in the addresses asked for. Where several match, failureFor returns the one added first.
    failures_.push_back({urlPrefix, std::move(e)});
    publish();
}

void WebSite::addServer(const std::string& host, const std::string& baseURL) {
    const std::string authority = authorityOf(baseURL);
    // A base address that is not plain http is ignored without an error, and the host keeps any
    // server it had.
    if (authority.empty()) return;
    servers_[lower(host)] = authority;
    publish();
}

bool WebSite::isServed(const std::string& text) const {
    auto url = net::URL::parse(text);
    if (!url || (url->scheme() != "http" && url->scheme() != "https")) return false;
    // Looks at the host alone: the port, a failure laid on the address and being offline play no
    // part.
    return servers_.count(lower(url->host())) > 0;
}

void WebSite::removeAll() {
    pages_.clear();
    failures_.clear();
    servers_.clear();
    offline_ = false;
    publish();
}

void WebSite::setOffline(bool o) {
    offline_ = o;
    publish();
}

// The order decides which error is seen. Laid-on failures come first and apply to any address,
// even offline; addresses that are no web ones then pass, and being offline stops all the rest,
// served hosts included.
base::ErrorPtr WebSite::failureFor(const std::string& text) const {
    for (auto& [prefix, e] : failures_)
        if (text.rfind(prefix, 0) == 0) return e;
    const Origin o = originOf(text);
    if (o.scheme.empty()) return nullptr;
    if (offline_) return error(NotConnectedToInternet);
    if (servers_.count(o.host)) return nullptr;
    // One page is enough to make its host known, so another path or port of that host passes here
    // too.
    for (auto& [address, html] : pages_)
        if (originOf(address).host == o.host) return nullptr;
    const std::string authority = o.host + ":" + std::to_string(o.port);
    for (auto& [name, server] : servers_)
        if (server == authority && o.scheme == "http") return nullptr;
    return error(CannotFindHost);
}

void WebSite::publish() const {
    SiteProxy* proxy = SiteProxy::ifStarted();
    // Changes made before the proxy runs stay in this object only; the WebView constructor
    // publishes again once it has the engine.
    if (!proxy) return;
    SiteProxy::Table table;
    table.servers = servers_;
    for (auto& [host, server] : servers_) table.serverAuthorities.insert(server);
    table.pages = pages_;
    // The proxy learns only which prefixes fail. The errors themselves stay here and reach a view
    // through failureFor.
    for (auto& [prefix, e] : failures_) table.failures.push_back(prefix);
    table.offline = offline_;
    proxy->setTable(std::move(table));
    if (WebEngine* engine = WebEngine::ifStarted()) {
        for (auto& [host, server] : servers_) engine->allowHost(host);
        for (auto& [address, html] : pages_) engine->allowHost(originOf(address).host);
    }
}

}  // namespace web
