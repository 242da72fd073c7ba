#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace radio::test {

// A real HTTP server on 127.0.0.1 at a free port, for tests of everything
// that talks HTTP. It answers each path with a canned answer (404 for paths
// it does not know) and records every request it saw. It runs on its own
// threads; waits inside it (delays, stalls, slow bodies) are real time and
// end at once when the server stops.
class TestHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;  // as sent, still escaped
        std::string decodedPath;
        std::string query;  // as sent, without the "?"
        std::multimap<std::string, std::string> params;  // the query, unescaped
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;

        // A header by name (any case); none when absent.
        std::optional<std::string> header(const std::string& name) const;
        // The first value of a query parameter; none when absent.
        std::optional<std::string> param(const std::string& name) const;
    };

    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "text/plain";
        std::vector<std::pair<std::string, std::string>> headers;
        double delay = 0;       // seconds before the answer starts
        bool stall = false;     // accepts the request and never answers
        bool held = false;      // a slow server: answers once the test calls releaseHeldAnswers()
        std::optional<std::size_t> truncateAfter;  // announces the whole body, sends this many bytes, hangs up
        // The whole body in chunked encoding, without a length, with the
        // status as given (200 too): what a server that ignores "Range" sends.
        bool chunked = false;
        std::size_t chunkSize = 0;  // a slow body: sent in pieces of this size ...
        double chunkDelay = 0;      // ... each after this pause

        static Answer json(std::string body, int status = 200);
        static Answer text(std::string body, std::string contentType = "text/plain", int status = 200);
        static Answer withStatus(int status);
    };

    using Handler = std::function<Answer(const Request& request)>;

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>"
    std::string baseURL() const;
    // The base URL followed by the path (which starts with "/").
    std::string url(const std::string& path) const;

    // Answers requests for the path (without the query; the escaped form as
    // sent, or its unescaped form), whatever the method.
    void answer(const std::string& path, Answer answer);
    void answer(const std::string& path, Handler handler);
    // Answers every path that has no answer of its own.
    void answerOthers(Handler handler);
    // Lets the held answers go: those waiting now, and any held one after.
    void releaseHeldAnswers();

    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(const std::string& path) const;
    std::size_t requestCount() const;
    void clearRequests();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace radio::test
