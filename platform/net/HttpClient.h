#pragma once

#include "net/HttpRequest.h"
#include "net/HttpResponse.h"
#include "net/HttpTask.h"

#include <functional>
#include <memory>

namespace net {

// HTTP and HTTPS transfers on one worker thread. Every transfer starts at
// once and ends in exactly one completion, posted to the main run loop (or
// to the client's own delivery, see below), unless it is cancelled first.
// TLS certificates and host names are verified; redirects are followed
// (http and https only); a connection that served a whole answer is kept a
// while for the next request to the same server. A status outside
// 200-299 is a failure whose error carries the status (HttpError). An
// answer read into memory is held to a size limit and an overall deadline
// (HttpRequest), every answer to a limit on its header.
class HttpClient {
public:
    // The most header bytes of one answer the client reads.
    static constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

    using Completion = std::function<void(const HttpResult& result)>;
    // Bytes of body received so far and the expected total (-1 unknown),
    // posted to the main loop now and then while the body arrives. For a
    // 206 answer both count from the start of the whole resource (its
    // "Content-Range"), so a resumed download reports where it stands.
    using Progress = std::function<void(long long received, long long expected)>;
    // Where completions and progress reports are handed: a function that
    // runs the task somewhere, in the order handed or not.
    using Delivery = std::function<void(std::function<void()> task)>;

    static const std::shared_ptr<HttpClient>& shared();

    // A program whose first screen shows what its launch made holds back
    // the handing over of completions and progress reports until it is
    // out: transfers run meanwhile, and what they end in is handed over in
    // order once released.
    static void holdDeliveries();
    static void releaseDeliveries();

    HttpClient();
    // A client whose completions and progress reports go to the delivery
    // instead of the main loop (a worker queue, for a component that wants
    // them off the main thread). Its cancel then guarantees only that no
    // delivery starts after it returns: one already running goes on.
    explicit HttpClient(Delivery delivery);
    ~HttpClient();  // drops unfinished transfers without a completion
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpTask send(HttpRequest request, Completion completion, Progress progress = {});

    // Transfers sent and not yet ended on the worker.
    std::size_t activeTransferCount() const;
    // Transfers sent whose completion has not run on the main loop yet (a
    // cancelled one until the worker lets go of it): once none is left,
    // every answer has been handled.
    std::size_t undeliveredTransferCount() const;
    // Blocks this thread, without running the main loop, until the worker
    // holds no transfer: each one sent has ended and its completion is
    // posted (or it was cancelled). For tests that keep the main loop still
    // while answers pile up; waits at most `seconds` and answers whether
    // the worker got there.
    bool waitUntilWorkerIdle(double seconds) const;

private:
    class Engine;
    std::shared_ptr<Engine> engine_;
};

}  // namespace net
