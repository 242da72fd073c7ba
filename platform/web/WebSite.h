#pragma once

#include "base/Error.h"
#include "net/HttpTask.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

class WebPage;

// The web as the web views here see it: nothing leaves the machine. Pages
// that tests or the console add answer by their address; the web addresses
// of a host given a server (a loopback one: the content service) come from
// it over HTTP; other web addresses load as empty pages titled by their
// host; file addresses read the file; an address with a failure set, any
// web address while offline and any address of an unknown scheme fail with
// the platform's errors.
class WebSite {
public:
    static constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
    enum ErrorCode { Cancelled = -999, UnsupportedURL = -1002, CannotFindHost = -1003, NotConnectedToInternet = -1009,
                     FileDoesNotExist = -1100 };

    static const std::shared_ptr<WebSite>& shared();

    struct Content {
        std::string html;
        std::string title;
        base::ErrorPtr error;
    };

    // A page at the address (its fragment left out when matching).
    void addPage(const std::string& url, std::string html, std::string title = "");
    // Addresses that begin with the prefix fail with the error.
    void addFailure(const std::string& urlPrefix, base::ErrorPtr error);
    // The http and https addresses of the host (any port) are asked of the
    // server at the base address ("http://127.0.0.1:47800"), with the
    // address's path and query and the host's name as "Host". Whatever
    // status it answers with is the page; a transfer that fails is a failed
    // load with the platform's code.
    void addServer(const std::string& host, const std::string& baseURL);
    bool isServed(const std::string& url) const;
    void removeAll();
    bool isOffline() const { return offline_; }
    void setOffline(bool o) { offline_ = o; }

    // The completion runs at once for what is known here, or later on the
    // main loop for a served host; cancelling the task drops it.
    net::HttpTask load(const std::string& url, std::function<void(Content)> completion) const;
    // Told of every page a web view shows, before its delegate hears of it
    // (where the console and tests give pages their answers).
    std::function<void(WebPage&)> on_page_load;

    static base::ErrorPtr error(long code);

private:
    Content known(const std::string& url) const;
    std::map<std::string, Content> pages_;
    std::vector<std::pair<std::string, base::ErrorPtr>> failures_;
    std::map<std::string, std::string> servers_;  // host (lower case) -> base address
    bool offline_ = false;
};

}  // namespace web
