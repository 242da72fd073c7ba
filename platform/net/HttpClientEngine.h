#pragma once

#include "net/HttpClient.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace net {

struct HttpTransfer;  // one transfer and its state (HttpClientEngine.cpp)

// The transfer engine behind HttpClient: one worker thread drives every
// transfer through the transfer library's multi interface, holds each to
// its request's timeout, deadline and size limits, and posts every outcome
// and progress report to the main loop (or hands it to the client's
// delivery). Only send, cancel and count are called from outside the worker.
class HttpClient::Engine : public std::enable_shared_from_this<HttpClient::Engine> {
public:
    // Without a delivery, results go to the main loop.
    explicit Engine(Delivery delivery);
    ~Engine();  // stops the worker; unfinished transfers end without a completion
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    HttpTask send(HttpRequest request, Completion completion, Progress progress);
    std::size_t count() const;
    std::size_t undeliveredCount() const;
    bool waitUntilIdle(double seconds) const;

private:
    void cancel(std::uint64_t id);
    // Wakes the worker: through the library once it is open (multi), else
    // through wake_.
    void wake(void* multi);
    void run();
    // Opens the transfer library on the worker; false when it cannot be.
    bool openLibrary();
    void failWithoutLibrary();
    void dropIncoming();
    void start(const std::shared_ptr<HttpTransfer>& t);
    void failEarly(const std::shared_ptr<HttpTransfer>& t, long code, std::string text);
    void finish(std::shared_ptr<HttpTransfer> t, int curlCode);  // by value: it leaves active_
    void drop(std::shared_ptr<HttpTransfer> t);
    void expireOverdue();
    int waitMilliseconds() const;
    void post(const std::shared_ptr<HttpTransfer>& t, HttpResult result);
    // Runs a task where results go: the delivery, or the main loop.
    void deliver(std::function<void()> task) const;
    void ended();
    void handedOver();

    Delivery delivery_;
    void* multi_ = nullptr;  // the transfer library's multi handle, once the worker opened it
    std::string unavailable_;  // why the library could not be opened
    std::condition_variable wake_;
    std::thread thread_;
    mutable std::mutex mu_;
    // Set under mu_ (the worker's waits read it there); atomic for the wait
    // on the library hold, which reads it under the hold's own lock.
    std::atomic<bool> stopping_{false};
    std::deque<std::shared_ptr<HttpTransfer>> incoming_;
    std::deque<std::uint64_t> cancels_;
    std::size_t count_ = 0;
    // Transfers the worker has not let go of yet: sent, and neither posted
    // with their outcome nor dropped. Signalled through idle_ as it falls.
    std::size_t onWorker_ = 0;
    mutable std::condition_variable idle_;
    // Transfers whose completion has not run on the main loop yet (nor will
    // it: dropped ones leave it). Shared with the completions posted to the
    // main loop, which may run after the engine is gone.
    struct Undelivered {
        mutable std::mutex mu;
        std::size_t value = 0;
        void add(std::size_t n);
        void remove(std::size_t n);
        std::size_t get() const;
    };
    std::shared_ptr<Undelivered> undelivered_ = std::make_shared<Undelivered>();
    std::map<std::uint64_t, std::shared_ptr<HttpTransfer>> active_;  // worker only
};

}  // namespace net
