#pragma once

#include "net/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {

// A request operation: made from a request, started at once, ending in
// exactly one of its two blocks on the main loop: success with the body of
// a 2xx answer as text, or failure with the client's error (a status outside
// 200-299 included). The client holds the operation until then.
class HttpRequestOperation : public std::enable_shared_from_this<HttpRequestOperation> {
public:
    using Success = std::function<void(const std::string& bodyText)>;
    using Failure = std::function<void(const base::ErrorPtr& error)>;

    static std::shared_ptr<HttpRequestOperation> start(HttpRequest request, Success success, Failure failure,
                                                       const std::shared_ptr<HttpClient>& client = HttpClient::shared());

    const HttpRequest& request() const { return request_; }
    // The server's answer once one came; also for a failure with a status.
    const std::optional<HttpResponse>& response() const { return response_; }
    bool isFinished() const { return finished_; }
    // Neither block runs afterwards.
    void cancel();

    explicit HttpRequestOperation(HttpRequest request) : request_(std::move(request)) {}

private:
    void complete(const HttpResult& result);

    HttpRequest request_;
    Success success_;
    Failure failure_;
    HttpTask task_;
    std::optional<HttpResponse> response_;
    bool finished_ = false;
};

}  // namespace net
