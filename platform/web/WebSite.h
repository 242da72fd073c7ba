#pragma once

#include "base/Error.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace web {

class WebPage;

// The web as the web views here see it: nothing leaves the machine. Pages
// that tests or the console add answer by their address; other web
// addresses load as empty pages titled by their host; file addresses read
// the file; an address with a failure set, any web address while offline
// and any address of an unknown scheme fail with the platform's errors.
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
    void removeAll();
    bool isOffline() const { return offline_; }
    void setOffline(bool o) { offline_ = o; }

    Content load(const std::string& url) const;
    // Told of every page a web view shows, before its delegate hears of it
    // (where the console and tests give pages their answers).
    std::function<void(WebPage&)> on_page_load;

    static base::ErrorPtr error(long code);

private:
    std::map<std::string, Content> pages_;
    std::vector<std::pair<std::string, base::ErrorPtr>> failures_;
    bool offline_ = false;
};

}  // namespace web
