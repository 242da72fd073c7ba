#pragma once

#include "net/HttpClient.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace net {

struct HttpTransfer;    // one transfer and its state (HttpClientEngine.cpp)
struct HttpConnection;  // one connection to a server, plain or TLS
struct WakeSignal;      // what wakes the worker's poll, shared with name look-ups

// The transfer engine behind HttpClient: one worker thread speaks HTTP/1.1
// (over TLS for https) on non-blocking sockets for every transfer, holds
// each to its request's timeout, deadline and size limits, keeps finished
// connections for the next request to the same server, and posts every
// outcome and progress report to the main loop (or hands it to the client's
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
    void run();
    void dropIncoming();
    void start(const std::shared_ptr<HttpTransfer>& t);
    // Moves the transfer on as far as its sockets let it, then ends it if it is done.
    void advance(const std::shared_ptr<HttpTransfer>& t);
    void begin(const std::shared_ptr<HttpTransfer>& t);  // a new attempt at its current address
    void connectNext(const std::shared_ptr<HttpTransfer>& t);
    void failEarly(const std::shared_ptr<HttpTransfer>& t, long code, std::string text);
    void finish(const std::shared_ptr<HttpTransfer>& t);
    void drop(std::shared_ptr<HttpTransfer> t);
    void expireOverdue();
    int waitMilliseconds() const;
    void post(const std::shared_ptr<HttpTransfer>& t, HttpResult result);
    // Runs a task where results go: the delivery, or the main loop.
    void deliver(std::function<void()> task) const;
    void ended();
    void handedOver();
    // A kept connection to the server, or none.
    std::unique_ptr<HttpConnection> reuse(const std::string& key);
    void keep(std::unique_ptr<HttpConnection> connection);

    Delivery delivery_;
    std::shared_ptr<WakeSignal> wakeSignal_;
    std::thread thread_;
    mutable std::mutex mu_;
    bool stopping_ = false;  // under mu_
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
    std::vector<std::unique_ptr<HttpConnection>> kept_;                // worker only, oldest first
    static constexpr std::size_t kReadBufferSize = 64 * 1024;
    std::unique_ptr<char[]> readBuffer_ = std::make_unique<char[]>(kReadBufferSize);  // worker only
};

}  // namespace net
