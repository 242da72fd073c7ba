/*
 * Answers HTTP requests for tests from a table of handlers and keeps a log of what came in. The
 * constructor hooks State::handle into the loopback server and starts it. For each request, handle
 * logs a copy and picks a handler under the mutex, runs that handler unlocked, then holds back or
 * shapes the response as the Answer's fields say. The test's thread and the server's threads share
 * the handlers, the log and two flags under one mutex, and one condition variable serves the
 * waits. On destruction the stop flag goes up before the server is stopped, so that waiting
 * requests can finish.
 */
#include "support/TestHttpServer.h"

#include "fixtures/LoopbackHttpServer.h"

#include "base/RunLoop.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace radio::test {

using fixtures::LoopbackHttpServer;

namespace {
bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // tolower needs the cast: a plain char may be negative, which is undefined for it.
    // "Content-Type" and "content-type" compare equal.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::optional<std::string> TestHttpServer::Request::header(const std::string& name) const {
    // When a header is repeated, the first one in the list wins.
    for (const auto& [n, v] : headers)
        if (sameName(n, name)) return v;
    return std::nullopt;
}

std::optional<std::string> TestHttpServer::Request::param(const std::string& name) const {
    // Names are matched exactly here, case included, unlike those of headers.
    auto it = params.find(name);
    if (it == params.end()) return std::nullopt;
    return it->second;
}

TestHttpServer::Answer TestHttpServer::Answer::json(std::string body, int status) {
    Answer a;
    a.status = status;
    a.body = std::move(body);
    a.contentType = "application/json";
    return a;
}

TestHttpServer::Answer TestHttpServer::Answer::text(std::string body, std::string contentType, int status) {
    Answer a;
    a.status = status;
    a.body = std::move(body);
    a.contentType = std::move(contentType);
    return a;
}

TestHttpServer::Answer TestHttpServer::Answer::withStatus(int status) {
    Answer a;
    a.status = status;
    // The body names the status, as in "status 404", so that a test's output shows which answer it
    // got.
    a.body = "status " + std::to_string(status);
    return a;
}

// What the test's thread and the server's threads share. The request handler keeps a plain pointer
// to it, so it has to stay alive until the server's thread is joined.
struct TestHttpServer::State {
    LoopbackHttpServer server;
    std::thread thread;
    int port = 0;

    // Guards the two flags, the handlers and the log below.
    mutable std::mutex mu;
    std::condition_variable cv;
    bool stopping = false;
    // Never goes back to false, so one release holds for the rest of the server's life.
    bool heldReleased = false;
    std::map<std::string, Handler> handlers;
    Handler others;
    std::vector<Request> seen;

    // Waits the real seconds; false when the server stops meanwhile.
    bool wait(double seconds) {
        std::unique_lock lock(mu);
        // wait_for returns the predicate's value, so true means stopping, hence the negation. The
        // predicate is tested first, so a wait begun after the stop ends at once.
        return !cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }
    void waitUntilStopped() {
        std::unique_lock lock(mu);
        // The predicate is needed: releaseHeldAnswers notifies the same condition variable, and
        // that must not end a stall.
        cv.wait(lock, [this] { return stopping; });
    }
    // False when the server stops first.
    bool waitUntilReleased() {
        std::unique_lock lock(mu);
        cv.wait(lock, [this] { return stopping || heldReleased; });
        // When both flags are set, stopping wins.
        return !stopping;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        Request r;
        r.method = req.method;
        // "/a%20b?x=1" gives the path "/a%20b" and the query "x=1". Without a "?" q is npos, and
        // substr(0, npos) takes the whole target.
        auto q = req.target.find('?');
        r.path = req.target.substr(0, q);
        r.query = q == std::string::npos ? "" : req.target.substr(q + 1);
        r.decodedPath = req.path;
        for (const auto& [k, v] : req.params) r.params.emplace(k, v);
        for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
        r.body = req.body;
        Handler handler;
        {
            // Held just for the log and the lookup. The handler is copied out and called unlocked,
            // so it may itself call requests() or answer(), which take this mutex.
            std::lock_guard lock(mu);
            // Logged before any wait, so a stalled or held request counts as soon as it arrives.
            seen.push_back(r);
            base::RunLoop::main().wake();  // a test may be waiting for this request
            // An answer registered for the escaped form wins over one for the unescaped form.
            auto it = handlers.find(r.path);
            if (it == handlers.end()) it = handlers.find(r.decodedPath);
            if (it != handlers.end())
                handler = it->second;
            else
                handler = others;
        }
        // An empty Handler means that nothing was registered for the path and answerOthers was not
        // used.
        Answer a = handler ? handler(r) : Answer::withStatus(404);
        // The waits come in this order: a stall ends the matter, and a held answer starts its
        // delay only once released. A 503 is set when the server stops during a wait.
        if (a.stall) {
            waitUntilStopped();
            res.status = 503;
            return;
        }
        if (a.held && !waitUntilReleased()) {
            res.status = 503;
            return;
        }
        if (a.delay > 0 && !wait(a.delay)) {
            res.status = 503;
            return;
        }
        // Left unset for 200, so that the server answers a "Range" request with 206.
        if (a.status != 200) res.status = a.status;
        for (const auto& [k, v] : a.headers) res.set_header(k.c_str(), v);
        // The body modes exclude each other: chunked goes before truncateAfter, and that before
        // chunkSize.
        if (a.chunked) {
            // Set even for 200, unlike above, so that a "Range" request does not turn the answer
            // into a 206.
            res.status = a.status;
            // The provider runs after this method has returned and the Answer is gone, so it
            // shares ownership of the body. The same holds for the two modes below.
            auto body = std::make_shared<std::string>(a.body);
            res.set_chunked_content_provider(a.contentType, [body](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= body->size()) {
                    sink.done();
                    return true;
                }
                // A body of 100000 bytes goes out as 65536 and then 34464; the next call has
                // offset 100000 and ends the body.
                std::size_t n = std::min<std::size_t>(64 * 1024, body->size() - offset);
                return sink.write(body->data() + offset, n);
            });
        } else if (a.truncateAfter) {
            auto body = std::make_shared<std::string>(a.body);
            // Capped at the body's size: 500 for a body of 100 bytes keeps 100, and the connection
            // is still dropped after them.
            std::size_t keep = std::min(*a.truncateAfter, body->size());
            res.set_content_provider(body->size(), a.contentType,
                                     [body, keep](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset < keep) sink.write(body->data() + offset, keep - offset);
                                         return false;  // hang up before the rest
                                     });
        } else if (a.chunkSize > 0) {
            auto body = std::make_shared<std::string>(a.body);
            std::size_t chunk = a.chunkSize;
            double pause = a.chunkDelay;
            res.set_content_provider(body->size(), a.contentType,
                                     [this, body, chunk, pause](std::size_t offset, std::size_t length,
                                                                httplib::DataSink& sink) {
                                         // The pause comes before each piece, the first included.
                                         // Returning false when the server stops breaks the
                                         // transfer off.
                                         if (pause > 0 && !wait(pause)) return false;
                                         // With pieces of 4, a body of 10 bytes goes out as 4, 4
                                         // and 2. The length is what the server still wants, which
                                         // may be less for a range.
                                         std::size_t n = std::min({chunk, length, body->size() - offset});
                                         sink.write(body->data() + offset, n);
                                         return true;
                                     });
        } else {
            res.set_content(a.body, a.contentType.c_str());
        }
    }
};

TestHttpServer::TestHttpServer() : state_(std::make_shared<State>()) {
    auto* s = state_.get();
    // Set before start, so that the first request already finds it. A shared_ptr in the lambda
    // would make the State own itself through its server, and it would never be freed.
    s->server.configure([s](const httplib::Request& req, httplib::Response& res) { s->handle(req, res); });
    s->port = s->server.start(0, s->thread);
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard lock(state_->mu);
        // Must come before the join: a stalled request waits for this flag, and the server's
        // thread could not finish while it did.
        state_->stopping = true;
    }
    state_->cv.notify_all();
    state_->server.stop();
    if (state_->thread.joinable()) state_->thread.join();
}

int TestHttpServer::port() const { return state_->port; }

std::string TestHttpServer::baseURL() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::string TestHttpServer::url(const std::string& path) const { return baseURL() + path; }

void TestHttpServer::answer(const std::string& path, Answer answer) {
    // The canned answer becomes a handler that returns a copy each time. "this->" is needed
    // because the parameter hides the method's name.
    this->answer(path, [answer](const Request&) { return answer; });
}

void TestHttpServer::answer(const std::string& path, Handler handler) {
    std::lock_guard lock(state_->mu);
    // Replaces an earlier handler for the path; a request already being answered goes on with its
    // own copy.
    state_->handlers[path] = std::move(handler);
}

void TestHttpServer::answerOthers(Handler handler) {
    std::lock_guard lock(state_->mu);
    state_->others = std::move(handler);
}

void TestHttpServer::releaseHeldAnswers() {
    {
        std::lock_guard lock(state_->mu);
        state_->heldReleased = true;
    }
    // Wakes every wait, since they share the condition variable; delays and stalls see their own
    // predicate still false and go on waiting.
    state_->cv.notify_all();
}

std::vector<TestHttpServer::Request> TestHttpServer::requests() const {
    std::lock_guard lock(state_->mu);
    // A copy, so the caller can read it while more requests arrive.
    return state_->seen;
}

std::vector<TestHttpServer::Request> TestHttpServer::requestsFor(const std::string& path) const {
    std::lock_guard lock(state_->mu);
    std::vector<Request> out;
    // Keeps the order of arrival, and takes a request once even when both forms match.
    for (const auto& r : state_->seen)
        if (r.path == path || r.decodedPath == path) out.push_back(r);
    return out;
}

std::size_t TestHttpServer::requestCount() const {
    std::lock_guard lock(state_->mu);
    return state_->seen.size();
}

void TestHttpServer::clearRequests() {
    std::lock_guard lock(state_->mu);
    // Handlers and a release already given stay. A request still waiting for its answer was logged
    // on arrival and does not come back.
    state_->seen.clear();
}

}  // namespace radio::test
