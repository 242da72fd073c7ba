/*
 * Runs an HTTP proxy on a loopback port inside the process, which answers from a table of pages or
 * passes requests on to servers on the loopback interface. The first call of shared() makes a
 * certificate, binds the port and starts a detached accept thread, which starts one more thread
 * per connection. A connection carries one request, which handle() matches against the table. For
 * CONNECT, TLS is terminated here with that certificate and the request inside takes the same
 * path. One mutex guards the table pointer, the thread count and the set of open sockets, and
 * close() uses the last two to end connections.
 */
#include "web/SiteProxy.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace web {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 0x7F are where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// One side of a connection: a plain socket, or TLS over it.
struct Stream {
    // Borrowed, as is ssl: a Stream frees nothing. serve() and forward() give the descriptor back
    // through closed(), and tunnel() frees the SSL object.
    int fd = -1;
    SSL* ssl = nullptr;

    long read(char* buffer, std::size_t size) {
        if (ssl) {
            // SSL_read takes an int, so the clamp keeps a huge size from turning negative. End of
            // stream, error and timeout all come back as -1.
            const int n = SSL_read(ssl, buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
            return n > 0 ? n : -1;
        }
        const ssize_t n = ::recv(fd, buffer, size, 0);
        return n > 0 ? static_cast<long>(n) : -1;
    }

    bool write(const char* data, std::size_t size) {
        // One call may take only part of the data, so the loop goes on from where it stopped.
        // Empty data succeeds without a call, which forward() relies on for requests with no body.
        while (size > 0) {
            long n;
            if (ssl) {
                const int w = SSL_write(ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
                n = w > 0 ? w : -1;
            } else {
                n = static_cast<long>(::send(fd, data, size, MSG_NOSIGNAL));
            }
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    bool write(const std::string& s) { return write(s.data(), s.size()); }
};

struct Request {
    std::string method, target, version;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The name must be given in lower case, since only the stored one is folded. With duplicates
    // the first wins.
    std::optional<std::string> header(const std::string& name) const {
        for (const auto& [k, v] : headers)
            if (lower(k) == name) return v;
        return std::nullopt;
    }
};

// Reads a request head (and the body its length announces); none when the
// connection ends first or the request is not one this proxy takes.
std::optional<Request> readRequest(Stream& s, std::string& pending) {
    std::size_t end;
    // The search comes before the read, so bytes already pending are used first. The limit is
    // tested before each read, so pending can pass it by at most one buffer.
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
        if (pending.size() > SiteProxy::kMaxHeadBytes) return std::nullopt;
        char buffer[8192];
        const long n = s.read(buffer, sizeof buffer);
        if (n <= 0) return std::nullopt;
        pending.append(buffer, static_cast<std::size_t>(n));
    }
    Request r;
    const std::string head = pending.substr(0, end);
    pending.erase(0, end + 4);
    std::size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const auto a = first.find(' ');
    // "GET /a HTTP/1.1" has its spaces at 3 and 6, giving "GET", "/a" and "HTTP/1.1". A line with
    // fewer than two spaces is refused.
    const auto b = a == std::string::npos ? a : first.find(' ', a + 1);
    if (b == std::string::npos) return std::nullopt;
    r.method = first.substr(0, a);
    r.target = first.substr(a + 1, b - a - 1);
    r.version = first.substr(b + 1);
    // The head was cut before its blank line, so the last header has no line end after it; npos
    // then means "take the rest" and stops the loop.
    while (lineEnd != std::string::npos) {
        const std::size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.erase(0, 1);
        r.headers.emplace_back(line.substr(0, colon), value);
    }
    // Only a body with an announced length can be read here; a chunked one would be left in
    // pending and lost, so the request is refused.
    if (r.header("transfer-encoding")) return std::nullopt;
    if (auto length = r.header("content-length")) {
        std::size_t wanted = 0;
        for (char c : *length) {
            // The bound is tested again before each digit is added, so a long row of digits is
            // refused early instead of growing the number on and on.
            if (!std::isdigit(static_cast<unsigned char>(c)) || wanted > SiteProxy::kMaxBodyBytes) return std::nullopt;
            wanted = wanted * 10 + static_cast<std::size_t>(c - '0');
        }
        if (wanted > SiteProxy::kMaxBodyBytes) return std::nullopt;
        // Part of the body may have arrived with the head, so only what is lacking is read. Bytes
        // beyond the body stay in pending.
        while (pending.size() < wanted) {
            char buffer[8192];
            const long n = s.read(buffer, sizeof buffer);
            if (n <= 0) return std::nullopt;
            pending.append(buffer, static_cast<std::size_t>(n));
        }
        r.body = pending.substr(0, wanted);
        pending.erase(0, wanted);
    }
    return r;
}

std::string answer(int status, const std::string& reason, const std::string& type, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body;
}

// "host:port" -> host and port; a host in brackets keeps them off.
bool splitAuthority(const std::string& authority, std::string& host, std::string& port) {
    if (authority.empty()) return false;
    std::size_t colon;
    // "[::1]:8080" gives "::1" and "8080"; "[::1]" gives an empty port.
    if (authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        colon = close + 1 < authority.size() && authority[close + 1] == ':' ? close + 1 : std::string::npos;
    } else {
        // The last colon divides, so an IPv6 address needs its brackets: a bare "::1" would split
        // into ":" and "1". With no colon, the whole text is the host.
        colon = authority.rfind(':');
        host = authority.substr(0, colon);
    }
    port = colon == std::string::npos ? "" : authority.substr(colon + 1);
    return !host.empty();
}

// A connection to a server on the loopback interface; -1 for any other
// address, which this proxy never reaches.
int connectToLoopback(const std::string& authority) {
    std::string host, port;
    if (!splitAuthority(authority, host, port) || port.empty()) return -1;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        bool loopback = false;
        if (a->ai_family == AF_INET)
            loopback = (ntohl(reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr) >> 24) == 127;
        if (a->ai_family == AF_INET6)
            loopback = IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(a->ai_addr)->sin6_addr);
        if (!loopback) continue;
        fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// A silent peer makes the blocked call fail, which frees its thread. The limit holds for a single
// socket call, not for a whole request, and covers TLS too, as it runs over the same socket.
void setIdleTimeout(int fd) {
    timeval t{SiteProxy::kIdleSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

}  // namespace

// Detached threads use this through a raw pointer, so it must outlive them; shared() never deletes
// it.
struct SiteProxy::Impl {
    SSL_CTX* tls = nullptr;
    int listener = -1;
    std::mutex mu;
    // The pointed-to table is const and never changed, only replaced. A reader copies the pointer
    // under the lock and then reads without it.
    std::shared_ptr<const Table> table = std::make_shared<Table>();
    // The connections' threads and the sockets they use, until close().
    std::condition_variable ended;
    int threads = 0;
    // Holds both client sockets and the upstream ones that forward() opens.
    std::set<int> sockets;
    bool closing = false;

    std::shared_ptr<const Table> current() {
        std::lock_guard lock(mu);
        return table;
    }

    // A thread for a connection taken; false once closing.
    bool starting() {
        std::lock_guard lock(mu);
        if (closing) return false;
        // Counted on the accept thread before the new thread exists, so closeAll() cannot see zero
        // while one is about to start.
        ++threads;
        return true;
    }
    void finished() {
        std::lock_guard lock(mu);
        --threads;
        ended.notify_all();
    }
    // A socket in use, which close() ends; false once closing.
    bool opened(int fd) {
        std::lock_guard lock(mu);
        // Tested under the lock that closeAll() holds while it walks the set, so a socket is
        // either in the set by then or refused. On false the caller still owns the descriptor and
        // must close it.
        if (closing) return false;
        sockets.insert(fd);
        return true;
    }
    void closed(int fd) {
        {
            std::lock_guard lock(mu);
            // Erased before the descriptor is closed: once closed, its number may be reused, and
            // closeAll() would then shut down a stranger's socket.
            sockets.erase(fd);
        }
        ::close(fd);
    }

    void closeAll() {
        std::unique_lock lock(mu);
        if (!closing) {
            // Sockets are shut down rather than closed, because their threads still own them and
            // close them on waking. A second call skips this and only waits.
            closing = true;
            ::shutdown(listener, SHUT_RDWR);
            // Whatever a thread waits for on them ends now.
            for (int fd : sockets) ::shutdown(fd, SHUT_RDWR);
        }
        // The wait lets go of the lock, which closed() and finished() need. It gives up after five
        // seconds even if threads remain.
        ended.wait_for(lock, std::chrono::seconds(5), [this] { return threads == 0; });
    }

    void serve(int fd) {
        if (!opened(fd)) {
            ::close(fd);
            return;
        }
        setIdleTimeout(fd);
        Stream client{fd, nullptr};
        std::string pending;
        // When no request can be read, nothing is answered and the connection just closes.
        auto request = readRequest(client, pending);
        if (request && request->method == "CONNECT") {
            tunnel(client, *request, pending);
        } else if (request && startsWith(lower(request->target), "http://")) {
            const std::string rest = request->target.substr(7);
            const auto slash = rest.find('/');
            const std::string authority = rest.substr(0, slash);
            request->target = slash == std::string::npos ? "/" : rest.substr(slash);
            handle(client, "http", authority, *request);
        } else if (request) {
            client.write(answer(400, "Bad Request", "text/plain", "Only proxy requests are taken here\n"));
        }
        closed(fd);
    }

    // A secure tunnel to a host of the table: opened here, and its one
    // request answered inside it.
    void tunnel(Stream& client, const Request& connect, std::string& pending) {
        std::string host, port;
        const auto t = current();
        // Checked before the 200 goes out, while the client can still read a plain refusal.
        if (!splitAuthority(connect.target, host, port) || !knows(*t, lower(host))) {
            client.write(answer(502, "Bad Gateway", "text/plain", "No such host here\n"));
            return;
        }
        // Pending must be empty because SSL_accept reads from the socket and would miss handshake
        // bytes already taken from it.
        if (!client.write("HTTP/1.1 200 Connection established\r\n\r\n") || !pending.empty()) return;
        SSL* ssl = SSL_new(tls);
        if (!ssl) return;
        SSL_set_fd(ssl, client.fd);
        if (SSL_accept(ssl) == 1) {
            Stream secure{client.fd, ssl};
            std::string inside;
            if (auto request = readRequest(secure, inside)) {
                // The CONNECT target names the site, not the Host header inside. The default port
                // is dropped to match addresses written without it: "A.test:443" becomes "a.test",
                // while "a.test:8443" keeps its port.
                const std::string authority = port.empty() || port == "443" ? lower(host) : lower(host) + ":" + port;
                handle(secure, "https", authority, *request);
            }
            // Tells the client that the answer ended on purpose and was not cut off.
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
    }

    // Expects the host in lower case. Ports and schemes are ignored here; handle() later matches
    // the full address.
    static bool knows(const Table& t, const std::string& host) {
        if (t.servers.count(host)) return true;
        for (const auto& [address, html] : t.pages) {
            const auto at = address.find("://");
            if (at == std::string::npos) continue;
            std::string h, p;
            const std::string rest = address.substr(at + 3);
            if (splitAuthority(rest.substr(0, rest.find('/')), h, p) && lower(h) == host) return true;
        }
        return false;
    }

    void handle(Stream& client, const std::string& scheme, const std::string& authority, const Request& request) {
        const auto t = current();
        std::string target = request.target;
        // Makes the target fit the table's addresses: "?q=1" becomes "/?q=1".
        if (target.empty() || target.front() != '/') target = "/" + target;
        const std::string address = scheme + "://" + lower(authority) + target;
        if (t->offline) return;
        for (const auto& prefix : t->failures)
            if (startsWith(address, prefix)) return;
        // Pages come before servers, so a page hides the same address on a server. The fragment is
        // cut off, but the query stays part of the key.
        if (auto page = t->pages.find(address.substr(0, address.find('#'))); page != t->pages.end()) {
            client.write(answer(200, "OK", "text/html; charset=utf-8", request.method == "HEAD" ? "" : page->second));
            return;
        }
        std::string host, port;
        splitAuthority(lower(authority), host, port);
        std::string server;
        // An entry by host serves both schemes and any port. The set of authorities is only for
        // http, needs the exact host and port, and connects to that very authority.
        if (auto s = t->servers.find(host); s != t->servers.end()) server = s->second;
        else if (scheme == "http" && t->serverAuthorities.count(lower(authority))) server = lower(authority);
        if (server.empty()) {
            client.write(answer(502, "Bad Gateway", "text/plain", "No such host here\n"));
            return;
        }
        forward(client, server, target, request);
    }

    // The request goes on to the server as it came, on a connection of its
    // own that closes after the answer, and the answer comes back as it is.
    void forward(Stream& client, const std::string& server, const std::string& target, const Request& request) {
        const int fd = connectToLoopback(server);
        if (fd < 0) {
            client.write(answer(502, "Bad Gateway", "text/plain", "The server does not answer\n"));
            return;
        }
        if (!opened(fd)) {
            ::close(fd);
            return;
        }
        setIdleTimeout(fd);
        std::string head = request.method + " " + target + " HTTP/1.1\r\n";
        for (const auto& [name, value] : request.headers) {
            const std::string n = lower(name);
            // These headers concern only the link between client and proxy. The "close" added
            // below makes the server end the connection, which is how the loop further down learns
            // that the answer is complete.
            if (n == "connection" || n == "proxy-connection" || n == "keep-alive" || n == "proxy-authorization") continue;
            head += name + ": " + value + "\r\n";
        }
        head += "Connection: close\r\n\r\n";
        Stream upstream{fd, nullptr};
        if (upstream.write(head) && upstream.write(request.body)) {
            char buffer[16384];
            for (long n; (n = upstream.read(buffer, sizeof buffer)) > 0;)
                if (!client.write(buffer, static_cast<std::size_t>(n))) break;
        }
        closed(fd);
    }
};

namespace {

// A key and a certificate made for this run, never written anywhere.
bool makeCertificate(SSL_CTX* ctx, std::string& pem) {
    // The certificate is self-signed, so a client accepts it only if told to trust the text left
    // in pem.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    unsigned char serial[8];
    if (ok) ok = RAND_bytes(serial, sizeof serial) == 1;
    if (ok) {
        // Clears the sign bit, so the serial stays positive in eight bytes: 0x9A becomes 0x1A.
        serial[0] &= 0x7F;
        BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
        BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
        BN_free(bn);
        // The field counts from zero, so 2 means X.509 version 3.
        X509_set_version(cert, 2);
        // Valid from a day back, which leaves room for clocks that differ.
        X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 365L * 24 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Radio web proxy"), -1, -1, 0);
        X509_set_issuer_name(cert, name);
        // Signing comes after the fields are set, since the signature covers them. The context
        // takes its own references, so both objects can be freed below.
        ok = X509_sign(cert, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(ctx, cert) == 1 &&
             SSL_CTX_use_PrivateKey(ctx, key) == 1;
    }
    if (ok) {
        BIO* out = BIO_new(BIO_s_mem());
        ok = out && PEM_write_bio_X509(out, cert) == 1;
        if (ok) {
            char* data = nullptr;
            const long size = BIO_get_mem_data(out, &data);
            // Copied out because data points into the BIO's own memory, which goes with BIO_free.
            pem.assign(data, static_cast<std::size_t>(size));
        }
        BIO_free(out);
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

}  // namespace

namespace {
// Set only once the proxy has started, so ifStarted() can ask without starting it.
std::atomic<SiteProxy*> running{nullptr};
}

SiteProxy* SiteProxy::ifStarted() { return running.load(); }

SiteProxy* SiteProxy::shared() {
    // The language runs this initialiser once even with concurrent callers. A null from a failed
    // start is kept too, so later calls do not try again.
    static SiteProxy* proxy = []() -> SiteProxy* {
        auto* impl = new Impl();
        impl->tls = SSL_CTX_new(TLS_server_method());
        if (!impl->tls) return nullptr;
        SSL_CTX_set_min_proto_version(impl->tls, TLS1_2_VERSION);
        auto* p = new SiteProxy();
        if (!makeCertificate(impl->tls, p->certificatePem_)) return nullptr;
        impl->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, so the system picks a free one and getsockname reads it back into
        // address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (impl->listener < 0 || ::bind(impl->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(impl->listener, 64) != 0 ||
            ::getsockname(impl->listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return nullptr;
        p->port_ = ntohs(address.sin_port);
        p->impl_ = impl;
        std::thread([impl] {
            // A peer that goes away mid-answer must not end the process.
            sigset_t pipe;
            // New threads inherit this mask, so connection threads have it too. SSL_write needs
            // that, as it cannot be given MSG_NOSIGNAL.
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            for (;;) {
                const int fd = ::accept4(impl->listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0) {
                    if (errno == EINTR || errno == ECONNABORTED) continue;
                    // Out of descriptors, accept would fail again at once, so the pause keeps the
                    // loop from spinning until some are closed.
                    if (errno == EMFILE || errno == ENFILE) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        continue;
                    }
                    // Shutting down the listener in closeAll() also leads here and ends the
                    // thread.
                    return;
                }
                if (!impl->starting()) {
                    ::close(fd);
                    return;
                }
                std::thread([impl, fd] {
                    impl->serve(fd);
                    impl->finished();
                }).detach();
            }
        }).detach();
        running = p;
        // Registered after the TLS library's own clean-up, so it runs before it.
        std::atexit([] {
            if (SiteProxy* started = running.load()) started->close();
        });
        return p;
    }();
    return proxy;
}

void SiteProxy::close() {
    if (impl_) impl_->closeAll();
}

// Counts connection threads, not sockets: a forwarded request uses two sockets but counts once.
int SiteProxy::openConnections() const {
    if (!impl_) return 0;
    std::lock_guard lock(impl_->mu);
    return impl_->threads;
}

void SiteProxy::setTable(Table table) {
    if (!impl_) return;
    // Built before the lock is taken to keep the locked part short. A handler already running
    // finishes with the table it took.
    auto next = std::make_shared<const Table>(std::move(table));
    std::lock_guard lock(impl_->mu);
    impl_->table = std::move(next);
}

}  // namespace web
