#pragma once

#include <memory>
#include <string>
#include <vector>

namespace radio::test {

// An HTTPS server on 127.0.0.1 at a free port, with a self-signed
// certificate made as it starts for the names given (host names and IP
// addresses). It answers every request with the body, and closes each
// connection after its answer.
class TlsTestServer {
public:
    TlsTestServer(const std::vector<std::string>& names, std::string body);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    int port() const;
    // "https://<host>:<port><path>"
    std::string url(const std::string& host, const std::string& path) const;
    // The certificate, as a file of trusted certificates holds it.
    const std::string& certificatePEM() const;
    // Requests answered so far (after a handshake the client accepted).
    std::size_t requestCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace radio::test
