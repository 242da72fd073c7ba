/*
 * Runs a loopback server and client directly on sockets. One acceptor thread takes connections and
 * starts a thread for each, which runs the script on a Connection and then shuts the socket down.
 * All connections of a server share one State, whose flag and condition variable let the
 * destructor cut short sends and pauses. The client is blocking and single-threaded, and remembers
 * once the server has closed.
 */
#include "support/RawTcp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace radio::test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as wait for ever.
int millisecondsLeft(Clock::time_point end) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    return int(std::max<long long>(0, left));
}

}  // namespace

struct RawTcpServer::Connection::State {
    std::mutex mu;
    std::condition_variable cv;
    bool stopping = false;
};

// Reads byte by byte so that a body after the blank line stays in the socket for the script. A
// closed peer or the 1 MiB cap ends it early, and what came so far is returned.
std::string RawTcpServer::Connection::readRequestHead() {
    std::string head;
    char c;
    while (head.size() < (1 << 20)) {
        ssize_t n = ::recv(socket_, &c, 1, 0);
        if (n <= 0) break;
        head += c;
        if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    return head;
}

bool RawTcpServer::Connection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        {
            std::lock_guard lock(state_->mu);
            if (state_->stopping) return false;
        }
        // Pieces of at most 64 KiB let the stop flag be looked at between them. MSG_NOSIGNAL turns
        // a vanished peer into an error return instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(socket_, bytes.data(), std::min<std::size_t>(bytes.size(), 64 * 1024), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// True when the whole time went by, false when the server stopped first.
bool RawTcpServer::Connection::pause(double seconds) {
    std::unique_lock lock(state_->mu);
    return !state_->cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return state_->stopping; });
}

// The mutex here guards the thread and socket lists; the stop flag inside state has its own, which
// scripts wait on.
struct RawTcpServer::Impl {
    Script script;
    int listener = -1;
    int port = 0;
    std::thread acceptor;
    std::shared_ptr<Connection::State> state = std::make_shared<Connection::State>();
    std::mutex mu;
    std::vector<std::thread> connections;
    std::vector<int> sockets;
    std::atomic<bool> stopping{false};
};

RawTcpServer::RawTcpServer(Script script) : impl_(std::make_unique<Impl>()) {
    impl_->script = std::move(script);
    impl_->listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname then reports.
    addr.sin_port = 0;
    ::bind(impl_->listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(impl_->listener, 64);
    socklen_t length = sizeof addr;
    ::getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&addr), &length);
    impl_->port = ntohs(addr.sin_port);
    // The threads hold a bare pointer, which stays good because the destructor joins them all
    // before the Impl goes.
    Impl* impl = impl_.get();
    impl_->acceptor = std::thread([impl] {
        for (;;) {
            pollfd p{impl->listener, POLLIN, 0};
            // Waking every 50 ms is how the acceptor notices a stop when nobody connects.
            if (::poll(&p, 1, 50) <= 0) {
                if (impl->stopping) return;
                continue;
            }
            int s = ::accept(impl->listener, nullptr, nullptr);
            if (s < 0) continue;
            std::lock_guard lock(impl->mu);
            if (impl->stopping) {
                ::close(s);
                return;
            }
            impl->sockets.push_back(s);
            // The socket is shut down but not closed when the script ends. Its number stays in the
            // list until the destructor closes it, so it cannot meanwhile be reused for another
            // descriptor.
            impl->connections.emplace_back([impl, s] {
                Connection connection(s, impl->state);
                impl->script(connection);
                ::shutdown(s, SHUT_RDWR);
            });
        }
    });
}

// The acceptor is joined first, so no connection can be added afterwards. The threads are then
// joined outside the lock, and the sockets are closed once no script can use them.
RawTcpServer::~RawTcpServer() {
    impl_->stopping = true;
    {
        std::lock_guard lock(impl_->state->mu);
        impl_->state->stopping = true;
    }
    impl_->state->cv.notify_all();
    impl_->acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard lock(impl_->mu);
        for (int s : impl_->sockets) ::shutdown(s, SHUT_RDWR);  // ends reads that wait
        connections.swap(impl_->connections);
    }
    for (auto& t : connections) t.join();
    for (int s : impl_->sockets) ::close(s);
    ::close(impl_->listener);
}

int RawTcpServer::port() const { return impl_->port; }

std::string RawTcpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

RawTcpClient::RawTcpClient(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    // A failed connect leaves socket_ at -1, and every later call checks for that.
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(s);
        return;
    }
    socket_ = s;
}

RawTcpClient::~RawTcpClient() {
    if (socket_ >= 0) ::close(socket_);
}

bool RawTcpClient::send(std::string_view bytes) {
    while (socket_ >= 0 && !bytes.empty()) {
        ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return socket_ >= 0;
}

std::string RawTcpClient::receiveUntilClosed(double seconds) {
    std::string out;
    // One deadline covers the whole call, so a server that trickles bytes cannot stretch it.
    auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (socket_ >= 0 && !closed_) {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, millisecondsLeft(end)) <= 0) break;
        char buffer[16 * 1024];
        ssize_t n = ::recv(socket_, buffer, sizeof buffer, 0);
        // A receive error counts as closed, just like an orderly end; running out of time does
        // not.
        if (n <= 0) {
            closed_ = true;
            break;
        }
        out.append(buffer, std::size_t(n));
    }
    return out;
}

// Whatever arrives during the wait is read and thrown away.
bool RawTcpClient::closedByServerWithin(double seconds) {
    receiveUntilClosed(seconds);
    return closed_;
}

}  // namespace radio::test
