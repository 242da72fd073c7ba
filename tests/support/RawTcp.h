#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace radio::test {

// A bare TCP server on 127.0.0.1 at a free port, for answers that no HTTP
// library would send (a claimed length it never sends, a header line of a
// megabyte). Each connection runs the script on a thread of its own; the
// script reads and writes raw bytes. Pauses are real time and end at once
// when the server stops.
class RawTcpServer {
public:
    class Connection {
    public:
        // Reads up to and with the blank line after the request's header.
        std::string readRequestHead();
        // False once the peer has gone or the server stops.
        bool send(std::string_view bytes);
        bool pause(double seconds);

    private:
        friend class RawTcpServer;
        struct State;
        Connection(int socket, std::shared_ptr<State> state) : socket_(socket), state_(std::move(state)) {}
        int socket_;
        std::shared_ptr<State> state_;
    };

    using Script = std::function<void(Connection& connection)>;

    explicit RawTcpServer(Script script);
    ~RawTcpServer();
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    int port() const;
    std::string url(const std::string& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A bare TCP client of a server on 127.0.0.1, for requests no HTTP client
// would make (two thousand header lines, a connection that says nothing).
class RawTcpClient {
public:
    explicit RawTcpClient(int port);  // connects at once
    ~RawTcpClient();
    RawTcpClient(const RawTcpClient&) = delete;
    RawTcpClient& operator=(const RawTcpClient&) = delete;

    bool isConnected() const { return socket_ >= 0; }
    // False when the server has closed the connection meanwhile.
    bool send(std::string_view bytes);
    // Everything the server sends until it closes the connection, or what
    // came within the real seconds given.
    std::string receiveUntilClosed(double seconds);
    // Whether the server closes the connection within the real seconds given.
    bool closedByServerWithin(double seconds);

private:
    int socket_ = -1;
    bool closed_ = false;
};

}  // namespace radio::test
