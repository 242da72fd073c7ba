#pragma once

#include "base/Error.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace web {

// The web as the web views here see it: nothing leaves the machine. Pages
// that tests or the console add answer by their address; the web addresses
// of a host given a server (a loopback one: the content service) come from
// it over HTTP with the host's name as "Host"; the server's own address
// reaches it too. A web address of any other host cannot be found; an
// address with a failure laid on it, and any web address while offline,
// fail with the platform's errors. The engine's requests all go through the
// site proxy, which this table steers.
class WebSite {
public:
    static constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
    enum ErrorCode { Cancelled = -999, TimedOut = -1001, UnsupportedURL = -1002, CannotFindHost = -1003,
                     CannotConnectToHost = -1004, NetworkConnectionLost = -1005, NotConnectedToInternet = -1009,
                     BadServerResponse = -1011, SecureConnectionFailed = -1200, FileDoesNotExist = -1100 };

    static const std::shared_ptr<WebSite>& shared();
    WebSite();
    ~WebSite();

    // A page at the address (its fragment left out when matching); without
    // HTML, an empty page with the title.
    void addPage(const std::string& url, std::string html, const std::string& title = "");
    // Addresses that begin with the prefix fail with the error.
    void addFailure(const std::string& urlPrefix, base::ErrorPtr error);
    // The http and https addresses of the host (any port) are asked of the
    // server at the base address ("http://127.0.0.1:47800"), a loopback one.
    void addServer(const std::string& host, const std::string& baseURL);
    bool isServed(const std::string& url) const;
    void removeAll();
    bool isOffline() const { return offline_; }
    void setOffline(bool o);

    // What a web view's navigation to the address meets before it starts:
    // the error of a failure laid on it, of being offline or of a host that
    // is not here; none when it may load.
    base::ErrorPtr failureFor(const std::string& url) const;

    // Hands the table to the site proxy and the engine (each change does).
    void publish() const;

    static base::ErrorPtr error(long code);

private:
    std::map<std::string, std::string> pages_;  // address without fragment -> HTML
    std::vector<std::pair<std::string, base::ErrorPtr>> failures_;
    std::map<std::string, std::string> servers_;  // host (lower case) -> "address:port"
    bool offline_ = false;
};

}  // namespace web
