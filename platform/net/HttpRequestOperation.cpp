/*
 * Wraps one client transfer so that its outcome reaches at most one of two callbacks. The
 * completion and cancel both test and set finished_, so whichever comes first silences the other.
 */
#include "net/HttpRequestOperation.h"

namespace net {

std::shared_ptr<HttpRequestOperation> HttpRequestOperation::start(HttpRequest request, Success success,
                                                                  Failure failure,
                                                                  const std::shared_ptr<HttpClient>& client) {
    auto op = std::make_shared<HttpRequestOperation>(std::move(request));
    op->success_ = std::move(success);
    op->failure_ = std::move(failure);
    // The completion keeps the operation alive until the transfer ends.
    op->task_ = client->send(op->request_, [op](const HttpResult& result) { op->complete(result); });
    return op;
}

void HttpRequestOperation::complete(const HttpResult& result) {
    if (finished_) return;
    finished_ = true;
    response_ = result.response;
    // The callbacks move to locals and the members are emptied before either runs, so what they
    // captured is released when this method returns.
    auto success = std::move(success_);
    auto failure = std::move(failure_);
    success_ = nullptr;
    failure_ = nullptr;
    if (result.ok()) {
        if (success) success(result.response ? result.response->body : std::string());
    } else if (failure) {
        failure(result.error);
    }
}

void HttpRequestOperation::cancel() {
    if (finished_) return;
    finished_ = true;
    task_.cancel();
    // Dropping the callbacks frees their captures, which also breaks the cycle when one of them
    // holds this operation.
    success_ = nullptr;
    failure_ = nullptr;
}

}  // namespace net
