/*
 * Runs HTTP/1.1 transfers on one worker thread that polls non-blocking sockets. Callers queue
 * transfers and cancels under the engine's lock and raise a wake signal; the worker takes both
 * queues, moves each transfer through its phases (look-up, connect, handshake, send, read) and
 * posts its result through the delivery hold. A transfer's parsing state belongs to the worker,
 * while its callbacks and the cancelled and delivered flags have a lock of their own. Finished
 * connections may be kept for a later request, and a redirect sends the same transfer back to its
 * first phase.
 */
#include "net/HttpClientEngine.h"

#include "net/HttpError.h"
#include "net/URL.h"

#include "base/RunLoop.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace net {

namespace {

using Clock = std::chrono::steady_clock;

// The longest header line read, and how many redirects are followed.
constexpr std::size_t kMaxHeaderLine = 100 * 1024;
// Ten redirects are followed; an eleventh in the same transfer fails it with TooManyRedirects.
constexpr int kMaxRedirects = 10;
// Finished connections kept for the next request to the same server, and
// for how long at most.
constexpr std::size_t kMaxKeptConnections = 6;
// Age is looked at when a connection is about to be reused, not by a timer, so an old one may stay
// open until then or until newer ones push it out.
constexpr auto kKeptConnectionAge = std::chrono::seconds(60);

// Identifiers come from one counter for the whole process, so transfers of different clients
// differ too. The first is 1.
std::uint64_t nextIdentifier() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// "bytes 200-999/1000" -> 200; 0 for anything else.
long long rangeStartOf(const std::string& value) {
    if (value.rfind("bytes ", 0) != 0) return 0;
    char* end = nullptr;
    long long start = std::strtoll(value.c_str() + 6, &end, 10);
    return end && *end == '-' && start > 0 ? start : 0;
}

// The view is given its length of 3 so that the zero byte is searched for as well; without it the
// text would end before that byte.
bool hasLineBreak(const std::string& s) { return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos; }

// A method is a token (RFC 9110): letters, digits and a few signs.
bool isToken(const std::string& s) {
    if (s.empty()) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f || std::strchr("\"(),/:;<=>?@[\\]{}", c)) return false;
    return true;
}

// Strips spaces and tabs at the front, and spaces, tabs and line ends at the back. A line of
// nothing but these comes out empty, which the header and chunk readers take for a blank line.
std::string trimmed(std::string_view s) {
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r' || s[b - 1] == '\n')) --b;
    return std::string(s.substr(a, b - a));
}

// Changes ASCII letters only, whatever the locale, and leaves other bytes as they are.
std::string lowered(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Whether a comma-separated header value holds the token, without case.
bool listHas(const std::string& value, const char* token) {
    // The token must be given in lower case, since each item is lowered before it is compared. For
    // "keep-alive, Close" the items are "keep-alive" and "close", so "close" is found; a longer
    // word that merely contains the token is not a match.
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t comma = value.find(',', start);
        if (comma == std::string::npos) comma = value.size();
        if (lowered(trimmed(std::string_view(value).substr(start, comma - start))) == token) return true;
        // After the last item this goes one past the end of the value, which is what ends the
        // loop.
        start = comma + 1;
    }
    return false;
}

// A megabyte is 1024 * 1024 bytes here, and %g drops needless zeros: 10485760 gives "10 MB",
// 1572864 gives "1.5 MB".
std::string megabytes(std::size_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%g MB", double(bytes) / (1024.0 * 1024.0));
    return text;
}

std::string systemText(int error) {
    char buffer[128];
    // The GNU form returns the text, which may or may not be the buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

// Where a URL's requests go.
struct Target {
    bool tls = false;
    std::string host;        // without the brackets of an IPv6 address
    std::string port;        // digits
    std::string hostHeader;  // as the "Host" header names it
    std::string path;        // the request target: path and query
    // Compared as plain text when a kept connection is sought and when a redirect may have changed
    // servers, so the host in it is lowered and the port is written out even when it is the
    // standard one.
    std::string key;         // scheme, host and port: which kept connections serve it
};

// The target of an absolute http or https URL; none, with the error's code
// and text, for any other.
std::optional<Target> targetOf(const std::string& text, HttpError::Code& code, std::string& why) {
    const auto url = URL::parse(text);
    code = HttpError::BadURL;
    if (!url) {
        why = "The address is not a valid URL.";
        return std::nullopt;
    }
    const std::string scheme = url->scheme();
    if (scheme != "http" && scheme != "https") {
        code = HttpError::UnsupportedURL;
        why = "Only http and https addresses are supported.";
        return std::nullopt;
    }
    Target t;
    t.tls = scheme == "https";
    const std::string& whole = url->absoluteString();
    const std::size_t authorityStart = whole.find("://") + 3;
    std::size_t authorityEnd = whole.find_first_of("/?#", authorityStart);
    if (authorityEnd == std::string::npos) authorityEnd = whole.size();
    std::string authority = whole.substr(authorityStart, authorityEnd - authorityStart);
    // User information before the last '@' is cut off and is not sent in any form.
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) {
            why = "The address is not a valid URL.";
            return std::nullopt;
        }
        // An IPv6 address loses its brackets for connecting and certificate checks but keeps them
        // in the Host header: "[::1]:8080" gives the host "::1" and the header "[::1]:8080".
        t.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') port = authority.substr(close + 2);
        t.hostHeader = authority.substr(0, close + 1);
    } else {
        const auto colon = authority.rfind(':');
        t.host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
        t.hostHeader = t.host;
    }
    t.host = lowered(t.host);
    const bool digits = !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos;
    if (t.host.empty() || (!port.empty() && (!digits || std::stoi(port) == 0 || std::stoi(port) > 65535))) {
        why = "The address is not a valid URL.";
        return std::nullopt;
    }
    const std::string standard = t.tls ? "443" : "80";
    t.port = port.empty() ? standard : port;
    // The Host header names the port only when it differs from the scheme's standard one.
    if (t.port != standard) t.hostHeader += ":" + t.port;
    std::size_t pathEnd = whole.find('#', authorityEnd);
    if (pathEnd == std::string::npos) pathEnd = whole.size();
    t.path = whole.substr(authorityEnd, pathEnd - authorityEnd);
    if (t.path.empty() || t.path[0] != '/') t.path.insert(0, "/");
    // Bytes outside ASCII go escaped, as a server expects them.
    for (std::size_t i = 0; i < t.path.size(); ++i) {
        const auto c = static_cast<unsigned char>(t.path[i]);
        if (c < 0x80) continue;
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", c);
        t.path.replace(i, 1, escaped);
        // One byte became three, so the index skips the two added; the loop's own step passes the
        // third. A two-byte UTF-8 letter thus becomes two escapes, such as "%C3%A9".
        i += 2;
    }
    t.key = scheme + "://" + t.host + ":" + t.port;
    return t;
}

// The TLS settings of every secure connection: certificates verified
// against the system's authorities (or SSL_CERT_FILE / SSL_CERT_DIR when
// set), TLS 1.2 at least. Made once, when the first secure connection is.
SSL_CTX* tlsContext() {
    // A local static is initialised once even if several workers get here together. A context that
    // could not be made stays null for the life of the process, and secure connections then fail
    // with SecureConnectionFailed.
    static SSL_CTX* context = [] {
        SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
        if (!ctx) return ctx;
        SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
        // With peer verification on, a client handshake fails when the certificate chain does not
        // verify. The host name or address is a separate check, set on each connection before its
        // handshake.
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
        SSL_CTX_set_default_verify_paths(ctx);
        // Partial writes let a large request go out piece by piece, with the sender counting what
        // has gone. The second mode lets a blocked write be tried again from a buffer at another
        // address.
        SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        // A server that closes without saying so ends the stream; the answer's
        // own length, or its chunks, tell a whole answer from a cut one.
        SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
        // ALPN wants each protocol name preceded by its length in one byte, without a terminating
        // zero.
        static const unsigned char alpn[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
        SSL_CTX_set_alpn_protos(ctx, alpn, sizeof alpn);
        return ctx;
    }();
    return context;
}

std::string tlsErrorText() {
    // Takes the oldest error in this thread's OpenSSL queue and empties the rest, so that a later
    // TLS call is not judged by leftovers.
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0) return "no reason given";
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    return text;
}

struct Address {
    sockaddr_storage storage{};
    socklen_t length = 0;
};

}  // namespace

// ---- What wakes the worker

struct WakeSignal {
    // An eventfd adds up what is written to it, so several raises before the worker looks merge
    // into one wake. Being non-blocking, it lets clear return at once when nothing was raised.
    int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ~WakeSignal() {
        if (fd >= 0) ::close(fd);
    }
    void raise() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
    }
    void clear() const {
        std::uint64_t value = 0;
        [[maybe_unused]] auto n = ::read(fd, &value, sizeof value);
    }
};

namespace {

// A host name looked up on a thread of its own (the look-up blocks); it
// wakes the worker when done. A transfer that ends first just lets go of it.
struct Lookup {
    // Guards the fields below, which the look-up thread fills in and the worker reads. The results
    // count only once done is true.
    std::mutex mu;
    bool done = false;
    std::vector<Address> addresses;
    std::string failure;

    static std::shared_ptr<Lookup> start(const std::string& host, const std::string& port,
                                         std::shared_ptr<WakeSignal> wake) {
        auto lookup = std::make_shared<Lookup>();
        try {
            // The thread owns shared pointers to the look-up and the wake signal and copies of
            // host and port. It can therefore finish after the transfer, or even the engine, is
            // gone, which a detached thread needs.
            std::thread([lookup, host, port, wake = std::move(wake)] {
                addrinfo hints{};
                hints.ai_family = AF_UNSPEC;
                // Asking for stream sockets keeps the resolver from listing the same address once
                // for each socket type.
                hints.ai_socktype = SOCK_STREAM;
                hints.ai_flags = AI_ADDRCONFIG;
                addrinfo* found = nullptr;
                const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
                std::vector<Address> addresses;
                for (addrinfo* a = found; a; a = a->ai_next) {
                    // An address too long for the storage is skipped, since copying it would write
                    // past the end.
                    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
                    Address address;
                    std::memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
                    address.length = a->ai_addrlen;
                    addresses.push_back(address);
                }
                if (found) freeaddrinfo(found);
                {
                    // The results and done change under one lock, so the worker sees either
                    // nothing or a complete outcome. The wake comes after the lock is released.
                    std::lock_guard lock(lookup->mu);
                    lookup->addresses = std::move(addresses);
                    if (status != 0) lookup->failure = gai_strerror(status);
                    else if (lookup->addresses.empty()) lookup->failure = "no address";
                    lookup->done = true;
                }
                wake->raise();
            }).detach();
        } catch (const std::system_error&) {
            // When no thread can be started the look-up is finished on the spot with a failure. No
            // wake is needed, because advance runs after begin and finds it done.
            std::lock_guard lock(lookup->mu);
            lookup->failure = "no thread for the look-up";
            lookup->done = true;
        }
        return lookup;
    }
};

// The address of a host written as one, found without a look-up; none for
// a name.
std::optional<std::vector<Address>> literalAddresses(const std::string& host, const std::string& port) {
    // The port must already have been checked by targetOf: std::stoi would throw on anything that
    // is not a number.
    const auto portNumber = static_cast<std::uint16_t>(std::stoi(port));
    auto v4 = [&](const char* text) {
        Address a;
        auto* in = reinterpret_cast<sockaddr_in*>(&a.storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(portNumber);
        if (inet_pton(AF_INET, text, &in->sin_addr) != 1) return std::optional<Address>();
        a.length = sizeof(sockaddr_in);
        return std::optional<Address>(a);
    };
    auto v6 = [&](const char* text) {
        Address a;
        auto* in = reinterpret_cast<sockaddr_in6*>(&a.storage);
        in->sin6_family = AF_INET6;
        in->sin6_port = htons(portNumber);
        if (inet_pton(AF_INET6, text, &in->sin6_addr) != 1) return std::optional<Address>();
        a.length = sizeof(sockaddr_in6);
        return std::optional<Address>(a);
    };
    // IPv4 is tried first. A literal yields exactly one address, so a failed connect to it leaves
    // nothing else to try.
    if (auto a = v4(host.c_str())) return std::vector<Address>{*a};
    if (auto a = v6(host.c_str())) return std::vector<Address>{*a};
    return std::nullopt;
}

bool isAddressLiteral(const std::string& host) {
    // Room for an IPv6 address, which also holds the shorter IPv4 one; the bytes themselves are
    // not used.
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

// ---- One connection

struct HttpConnection {
    // Owned by this object together with ssl; the destructor releases both. Dropping the unique
    // pointer to a connection is therefore how it gets closed throughout this code.
    int fd = -1;
    SSL* ssl = nullptr;
    std::string key;
    Clock::time_point keptSince;
    // Set when the connection was taken from the kept ones. A failure before any answer may then
    // only mean that the server had let it go, which allows one new attempt.
    bool reused = false;

    HttpConnection() = default;
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;
    ~HttpConnection() {
        // The TLS object goes first because it still refers to the socket. Freeing it does not
        // close a descriptor given through SSL_set_fd, so the close below is the one that does.
        if (ssl) SSL_free(ssl);
        if (fd >= 0) ::close(fd);
    }

    // Moved means progress (bytes, or a write that took none), Blocked means wait for the events
    // in wants, Closed is an end of the stream, and Failed carries a reason and perhaps a code.
    enum class Io { Moved, Blocked, Closed, Failed };
    struct Step {
        Io io = Io::Moved;
        std::size_t bytes = 0;
        short wants = 0;  // the poll events to wait for when blocked
        std::string why;  // when failed
        long code = 0;
    };

    Step tlsStep(int result) const {
        Step s;
        switch (SSL_get_error(ssl, result)) {
            // What TLS waits for need not match the call: a read may have to send first and a
            // write may have to receive. The caller must poll for wants rather than for the
            // direction it had in mind.
            case SSL_ERROR_WANT_READ: s.io = Io::Blocked; s.wants = POLLIN; break;
            case SSL_ERROR_WANT_WRITE: s.io = Io::Blocked; s.wants = POLLOUT; break;
            case SSL_ERROR_ZERO_RETURN: s.io = Io::Closed; break;
            case SSL_ERROR_SYSCALL:
                s.code = errno;
                // A system error with errno at 0 means that the stream ended without a reason from
                // the system, so it counts as closed.
                s.io = errno == 0 ? Io::Closed : Io::Failed;
                s.why = errno == 0 ? "" : systemText(errno);
                ERR_clear_error();
                break;
            default: s.io = Io::Failed; s.why = tlsErrorText(); break;
        }
        return s;
    }

    // What a TLS call answered: 1 with the bytes it moved, else its error.
    Step tlsAnswer(int result, std::size_t bytes) const {
        if (result != 1) return tlsStep(result);
        Step s;
        s.bytes = bytes;
        return s;
    }

    // What a socket call answered: the bytes it moved, or why it moved none
    // (a read of none is the end of the stream).
    static Step socketAnswer(ssize_t n, short wants, bool noneIsTheEnd) {
        Step s;
        // For a write, 0 bytes counts as movement of nothing; for a read of a non-empty buffer, 0
        // is the peer's end of stream.
        if (n > 0 || (n == 0 && !noneIsTheEnd)) {
            s.bytes = static_cast<std::size_t>(n);
        } else if (n == 0) {
            s.io = Io::Closed;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            // An interrupted call is treated as blocked too: the next poll returns as soon as the
            // socket is ready, and the call is made again.
            s.io = Io::Blocked;
            s.wants = wants;
        } else {
            s.io = Io::Failed;
            s.code = errno;
            s.why = systemText(errno);
        }
        return s;
    }

    Step read(char* buffer, std::size_t size) {
        if (!ssl) return socketAnswer(::recv(fd, buffer, size, 0), POLLIN, true);
        // SSL_get_error also looks at this thread's error queue, so an old entry from another
        // connection could turn a plain "would block" into a failure. The queue is emptied before
        // each TLS read, write and handshake step.
        ERR_clear_error();
        std::size_t n = 0;
        const int r = SSL_read_ex(ssl, buffer, size, &n);
        return tlsAnswer(r, n);
    }

    Step write(const char* data, std::size_t size) {
        // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE.
        if (!ssl) return socketAnswer(::send(fd, data, size, MSG_NOSIGNAL), POLLOUT, false);
        ERR_clear_error();
        std::size_t n = 0;
        const int r = SSL_write_ex(ssl, data, size, &n);
        return tlsAnswer(r, n);
    }

    // Whether a kept connection can take another request: the server has
    // neither closed it nor sent anything unasked.
    bool stillOpen() const {
        char byte;
        // Peeks at one byte without taking it or waiting. A result of 0 means closed, 1 means
        // unexpected data, and only "nothing there yet" makes the connection fit for reuse. Under
        // TLS this looks at the raw socket, so waiting records count as data.
        const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
};

// ---- One transfer

struct HttpTransfer : HttpTask::Control, std::enable_shared_from_this<HttpTransfer> {
    std::uint64_t id = nextIdentifier();
    HttpRequest request;
    // The longest silence allowed, measured from lastActivity; each byte moved starts it afresh.
    double timeout = HttpRequest::kDefaultTimeout;
    // Measured from started, which redirects and retries do not reset, so it covers the whole
    // chain of requests.
    std::optional<double> deadline;  // seconds in all; none for downloads to a file
    std::size_t memoryLimit = HttpRequest::kDefaultMaxBodyBytes;  // a body read into memory
    std::size_t fileLimit = 0;  // a body written to the destination file; 0: none
    std::function<void(std::uint64_t)> requestCancel;  // tells the worker; set before the transfer is shared
    HttpClient::Delivery progressDelivery;  // where progress reports go; set before the transfer is shared

    // Delivery state, read and written under the lock (main loop and cancel).
    mutable std::mutex mu;
    // Both callbacks are emptied as soon as the transfer is cancelled or delivered, so whatever
    // they hold is not kept until the transfer itself goes away.
    HttpClient::Completion completion;
    HttpClient::Progress progress;
    bool cancelled = false;
    bool delivered = false;

    // ---- Worker-thread state

    enum class Phase { Looking, Connecting, Handshaking, Sending, ReadingHead, ReadingBody, Done };
    // Moves forward through the list, except that begin sets it back for a retry or a redirect. A
    // failure at any point jumps to Done.
    Phase phase = Phase::Looking;
    // What is asked now: the request's own, or where its redirects led.
    std::string url;
    std::string method;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    int redirects = 0;
    Target target;
    std::shared_ptr<Lookup> lookup;
    std::vector<Address> addresses;
    std::size_t nextAddress = 0;
    std::string connectFailure;
    long connectCode = 0;
    std::unique_ptr<HttpConnection> connection;
    // Allows a single retry for each address asked; a redirect sets it back to false.
    bool retried = false;  // a kept connection the server had closed was replaced once
    // The poll events the transfer waits for. With 0 or without a socket the worker leaves it out
    // of the poll, as during a look-up.
    short wants = 0;
    std::string outgoing;
    std::size_t sent = 0;

    // The answer as it is read.
    std::string in;              // header bytes not read yet
    bool awaitingStatus = true;  // the next line is a status line
    bool receivedAny = false;    // any byte of an answer on this connection
    bool http11 = true;
    bool closeAfter = false;  // the connection cannot serve another request
    enum class Framing { None, Length, Chunked, UntilClose };
    Framing framing = Framing::None;
    // Taken down as bytes arrive; it has a meaning only for the Length and Chunked framings.
    long long remaining = 0;  // of a body with a length, or of the chunk being read
    enum class Chunk { Size, Data, DataEnd, Trailer };
    Chunk chunk = Chunk::Size;
    std::string chunkLine;
    // Stays -1 for an answer without a usable length, including one that has no body by rule;
    // progress then reports an unknown total.
    long long announced = -1;  // the answer's "Content-Length", when it has one

    HttpResponse response;
    bool sawStatusLine = false;
    long long rangeStart = 0;  // where a 206 answer's body starts in the resource
    std::size_t headerBytes = 0;
    bool headerTooLarge = false;
    std::FILE* file = nullptr;
    bool tooLarge = false;
    std::size_t limitHit = 0;
    bool writeFailed = false;
    // Holds the first failure. Later ones do not replace it, so the cause is reported and not what
    // followed from it.
    std::optional<HttpError::Code> failure;
    std::string failureText;
    long failureCode = 0;
    Clock::time_point started = Clock::now();
    Clock::time_point lastActivity = Clock::now();
    Clock::time_point lastProgressPost{};

    void cancel() override {
        {
            std::lock_guard lock(mu);
            // A second cancel, or one after delivery, does nothing.
            if (cancelled || delivered) return;
            cancelled = true;
            // Drop the callbacks now: they may hold whoever cancels.
            completion = nullptr;
            progress = nullptr;
        }
        // Called after the lock is released, since it takes the engine's lock. From here on the
        // flag alone keeps callbacks from starting, even if the worker has already posted a
        // result.
        if (requestCancel) requestCancel(id);
    }

    bool isPending() const override {
        std::lock_guard lock(mu);
        return !cancelled && !delivered;
    }

    // Main loop.
    void deliver(const HttpResult& result) {
        HttpClient::Completion c;
        {
            std::lock_guard lock(mu);
            if (cancelled || delivered) return;
            // Set before the completion runs, so isPending is already false inside it.
            delivered = true;
            c = std::move(completion);
            completion = nullptr;
            progress = nullptr;
        }
        // Called without the lock, so the completion may cancel or query its own task without
        // blocking itself.
        if (c) c(result);
    }

    void deliverProgress(long long received, long long expected) {
        HttpClient::Progress p;
        {
            std::lock_guard lock(mu);
            if (cancelled || delivered) return;
            // Copied rather than moved, because more reports may follow.
            p = progress;
        }
        if (p) p(received, expected);
    }

    bool wantsProgress() const {
        std::lock_guard lock(mu);
        return progress != nullptr;
    }

    // Either limit is enough: with a timeout of 60 and a deadline of 300 seconds, an answer that
    // trickles in steadily still ends at 300.
    bool overdue(Clock::time_point now) const {
        return now - lastActivity >= std::chrono::duration<double>(timeout) ||
               (deadline && now - started >= std::chrono::duration<double>(*deadline));
    }

    // Seconds until the idle timeout or the deadline runs out.
    double secondsLeft(Clock::time_point now) const {
        double left = timeout - std::chrono::duration<double>(now - lastActivity).count();
        if (deadline) left = std::min(left, *deadline - std::chrono::duration<double>(now - started).count());
        return left;
    }

    int fd() const { return connection ? connection->fd : -1; }

    void fail(HttpError::Code code, std::string text, long transferCode = 0) {
        // The phase becomes Done in either case, which stops the reading loops that test it, and
        // the connection is marked unfit for reuse because unread bytes may remain on it.
        if (!failure) {
            failure = code;
            failureText = std::move(text);
            failureCode = transferCode;
        }
        phase = Phase::Done;
        closeAfter = true;
    }

    void closeFile() {
        // Closing writes out what is still buffered, so a full disk may show up only here. That is
        // why finish closes the file before it chooses the error.
        if (file && std::fclose(file) != 0) writeFailed = true;
        file = nullptr;
    }

    ~HttpTransfer() override {
        if (file) std::fclose(file);
    }

    // The limit of the request as sent: a destination file's, or memory's.
    std::size_t requestLimit() const { return request.destinationPath.empty() ? memoryLimit : fileLimit; }

    // The request's bytes, for the current address and method.
    std::string requestText() const {
        auto given = [&](const char* name) {
            return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return headerNamesEqual(h.first, name); });
        };
        std::string text = method + " " + target.path + " HTTP/1.1\r\n";
        if (!given("Host")) text += "Host: " + target.hostHeader + "\r\n";
        if (!given("Accept")) text += "Accept: */*\r\n";
        // These three methods carry a length even when the body is empty, so an empty POST sends
        // "Content-Length: 0". Other methods get one only if they have a body.
        const bool hasBody = !body.empty() || method == "POST" || method == "PUT" || method == "PATCH";
        for (const auto& [name, value] : headers) {
            // The length is the body's own; the framing is ours.
            if (headerNamesEqual(name, "Content-Length") || headerNamesEqual(name, "Transfer-Encoding")) continue;
            text += name + ":" + (value.empty() ? "" : " " + value) + "\r\n";
        }
        if (hasBody) {
            if (method == "POST" && !given("Content-Type")) text += "Content-Type: application/x-www-form-urlencoded\r\n";
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        }
        text += "\r\n";
        if (hasBody) text += body;
        return text;
    }

    // ---- Reading the answer

    // Bytes of the answer as they arrive: the header first, then the body.
    void received(const char* data, std::size_t n) {
        // Takes bytes in pieces of any size; a header line or a chunk may be split anywhere. Bytes
        // that follow the header in the same read are passed on to the body reader.
        lastActivity = Clock::now();
        receivedAny = true;
        if (phase == Phase::ReadingHead) {
            in.append(data, n);
            readHead();
            if (phase == Phase::Done && !in.empty()) closeAfter = true;  // more than the answer
            if (phase != Phase::ReadingBody) return;
            std::string rest;
            // Moves the surplus out of the header buffer, leaving that empty for the rest of the
            // answer.
            rest.swap(in);
            if (!rest.empty()) readBody(rest.data(), rest.size());
        } else if (phase == Phase::ReadingBody) {
            readBody(data, n);
        }
    }

    void readHead() {
        std::size_t start = 0;
        while (phase == Phase::ReadingHead) {
            const std::size_t end = in.find('\n', start);
            if (end == std::string::npos) {
                // An unfinished line is measured too, so a server that sends no line end cannot
                // make the buffer grow without bound.
                if (in.size() - start > kMaxHeaderLine) {
                    headerTooLarge = true;
                    fail(HttpError::HeaderTooLarge, "");
                }
                break;
            }
            const std::size_t length = end + 1 - start;
            if (length > kMaxHeaderLine) {
                headerTooLarge = true;
                fail(HttpError::HeaderTooLarge, "");
                break;
            }
            // The view points into the buffer, so headLine must not change that buffer; the lines
            // used are cut off in one go after the loop.
            std::string_view line(in.data() + start, length);
            start = end + 1;
            headLine(line);
        }
        in.erase(0, start);
    }

    void headLine(std::string_view line) {
        const std::string text = trimmed(line);
        if (awaitingStatus) {
            // A new answer (after an interim status): start over.
            if (text.rfind("HTTP/", 0) != 0) return fail(HttpError::Unknown, "The server's answer is not HTTP.");
            response.headers.clear();
            rangeStart = 0;
            sawStatusLine = true;
            awaitingStatus = false;
            // The count starts afresh with each status line, so the limit applies to an interim
            // answer and to the real one separately.
            headerBytes = line.size();
            http11 = text.rfind("HTTP/1.0", 0) != 0;
            const auto sp = text.find(' ');
            // For "HTTP/1.1 200 OK" the number is read after the first space, giving 200. A line
            // without a space gives 0 and fails the range check.
            response.statusCode = sp == std::string::npos ? 0 : std::strtol(text.c_str() + sp + 1, nullptr, 10);
            if (response.statusCode < 100 || response.statusCode > 999)
                return fail(HttpError::Unknown, "The server's answer has no valid status.");
            return;
        }
        headerBytes += line.size();
        // Tested for the closing blank line as well, before the header can be accepted.
        if (headerBytes > HttpClient::kMaxHeaderBytes) {
            headerTooLarge = true;
            return fail(HttpError::HeaderTooLarge, "");
        }
        if (text.empty()) return headEnded();
        // The raw line is looked at here, because trimming has already removed the leading space
        // that marks a continuation.
        if ((line[0] == ' ' || line[0] == '\t') && !response.headers.empty()) {
            // A continuation of the header line before.
            response.headers.back().second += " " + text;
            return;
        }
        const auto colon = text.find(':');
        // A line without a colon is passed over and does not fail the answer.
        if (colon == std::string::npos) return;
        std::string name = trimmed(std::string_view(text).substr(0, colon));
        std::string value = trimmed(std::string_view(text).substr(colon + 1));
        // The status line has been read by now, so a range is taken into account for a 206 answer
        // only.
        if (response.statusCode == 206 && headerNamesEqual(name, "Content-Range")) rangeStart = rangeStartOf(value);
        response.headers.emplace_back(std::move(name), std::move(value));
    }

    void headEnded() {
        const long status = response.statusCode;
        if (status >= 100 && status < 200) {
            if (status == 101) return fail(HttpError::Unknown, "The server switched protocols, which was not asked.");
            // The phase stays ReadingHead, so readHead goes straight on to the next status line,
            // perhaps from the same bytes.
            awaitingStatus = true;  // an interim answer; the real one follows
            return;
        }
        // An answer in HTTP/1.0 does not leave its connection for reuse, whatever its headers say.
        closeAfter = !http11;
        announced = -1;
        std::optional<std::string> length;
        bool chunked = false, encoded = false;
        for (const auto& [name, value] : response.headers) {
            if (headerNamesEqual(name, "Connection") && listHas(value, "close")) closeAfter = true;
            if (headerNamesEqual(name, "Transfer-Encoding")) {
                encoded = true;
                // The last coding in the list decides the framing: "gzip, chunked" ends in chunks,
                // while "chunked, gzip" does not. With several such headers the last one counts.
                chunked = lowered(trimmed(value.substr(value.rfind(',') == std::string::npos ? 0 : value.rfind(',') + 1))) ==
                          "chunked";
            }
            if (headerNamesEqual(name, "Content-Length")) {
                // Repeating the same length is accepted. Two different ones leave the end of the
                // body undecided, and the rest could be mistaken for the next answer.
                if (length && *length != value) return fail(HttpError::Unknown, "The server's answer has two lengths.");
                length = value;
            }
        }
        // The order matters. An answer without a body by rule ends at its header even if it names
        // a length, and a transfer encoding takes precedence over a length.
        if (method == "HEAD" || status == 204 || status == 304) {
            framing = Framing::None;
        } else if (encoded) {
            framing = chunked ? Framing::Chunked : Framing::UntilClose;
            if (!chunked) closeAfter = true;
        } else if (length) {
            // Eighteen digits at most stay below the range of a 64-bit number, so std::stoll
            // cannot overflow; signs and spaces are refused as well.
            if (length->empty() || length->size() > 18 || length->find_first_not_of("0123456789") != std::string::npos)
                return fail(HttpError::Unknown, "The server's answer has an invalid length.");
            announced = std::stoll(*length);
            framing = Framing::Length;
            remaining = announced;
        } else {
            framing = Framing::UntilClose;
            // With no length and no chunks the close itself is the end of the body, so nothing can
            // follow on this connection.
            closeAfter = true;
        }
        // An announced length over the limit fails before any of the body comes.
        if (announced >= 0 && requestLimit() > 0 && static_cast<std::size_t>(announced) > requestLimit()) {
            tooLarge = true;
            limitHit = requestLimit();
            return fail(HttpError::ResourceTooLarge, "");
        }
        // A body of length 0 is complete right now. Waiting for its bytes would last until the
        // timeout, as none will come.
        phase = framing == Framing::None || (framing == Framing::Length && remaining == 0) ? Phase::Done
                                                                                            : Phase::ReadingBody;
    }

    void readBody(const char* data, std::size_t n) {
        switch (framing) {
            case Framing::None: phase = Phase::Done; return;
            case Framing::UntilClose: return bodyBytes(data, n);
            case Framing::Length: {
                // Takes no more than the body still lacks: with 10 bytes remaining and 14 arrived,
                // 10 are used and the other 4 rule out reuse.
                const auto take = static_cast<std::size_t>(std::min<long long>(remaining, static_cast<long long>(n)));
                bodyBytes(data, take);
                remaining -= static_cast<long long>(take);
                if (take < n) closeAfter = true;  // more than the answer: the connection is not reused
                // The phase is tested because bodyBytes may have ended the transfer with a
                // failure.
                if (remaining == 0 && phase == Phase::ReadingBody) phase = Phase::Done;
                return;
            }
            case Framing::Chunked: return chunkedBytes(data, n);
        }
    }

    void chunkedBytes(const char* data, std::size_t n) {
        std::size_t i = 0;
        // Goes through sizes, data and line ends by state. "5", "hello", "0" and a blank line,
        // each ended by a line break, set remaining to 5, pass on five bytes, expect the line end
        // after them, read the size 0 and finish at the blank line. Being kept in fields, the
        // state survives a split at any byte.
        while (i < n && phase == Phase::ReadingBody) {
            if (chunk == Chunk::Data) {
                const auto take = static_cast<std::size_t>(std::min<long long>(remaining, static_cast<long long>(n - i)));
                bodyBytes(data + i, take);
                i += take;
                remaining -= static_cast<long long>(take);
                if (remaining == 0) chunk = Chunk::DataEnd;
                continue;
            }
            const char c = data[i++];
            if (c != '\n') {
                // Applies to size lines, the line end after data and trailer lines; it bounds what
                // a line without an end can use.
                if (chunkLine.size() > 4096) return fail(HttpError::NetworkConnectionLost, "The server's chunked answer is malformed.");
                chunkLine += c;
                continue;
            }
            const std::string line = trimmed(chunkLine);
            chunkLine.clear();
            if (chunk == Chunk::DataEnd) {
                if (!line.empty()) return fail(HttpError::NetworkConnectionLost, "The server's chunked answer is malformed.");
                chunk = Chunk::Size;
            } else if (chunk == Chunk::Size) {
                // Anything after a semicolon is a chunk extension and is ignored.
                const std::string digits = trimmed(std::string_view(line).substr(0, line.find(';')));
                if (digits.empty() || digits.size() > 15 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                    return fail(HttpError::NetworkConnectionLost, "The server's chunked answer is malformed.");
                // Fifteen hexadecimal digits at most make 60 bits, which fit the signed 64-bit
                // count. "1a" gives 26.
                remaining = std::stoll(digits, nullptr, 16);
                chunk = remaining == 0 ? Chunk::Trailer : Chunk::Data;
            } else if (line.empty()) {  // the blank line after the trailer: the answer is whole
                // Trailer lines before this one are read and dropped. Bytes after the blank line
                // belong to no request, so the connection is given up.
                if (i < n) closeAfter = true;
                phase = Phase::Done;
            }
        }
    }

    void bodyBytes(const char* data, std::size_t n) {
        if (n == 0) return;
        const long status = response.statusCode;
        // Only a successful answer goes to the file. An error page is kept in memory, under the
        // memory limit, and the destination is left as it was.
        const bool toFile = !request.destinationPath.empty() && status >= 200 && status <= 299;
        const std::size_t limit = toFile ? fileLimit : memoryLimit;
        // Checked before the bytes are stored, so neither memory nor the file goes past the limit;
        // a body of exactly the limit is accepted.
        if (limit > 0 && static_cast<std::size_t>(response.receivedBodyBytes) + n > limit) {
            tooLarge = true;
            limitHit = limit;
            return fail(HttpError::ResourceTooLarge, "");
        }
        if (toFile) {
            if (!file) {
                // Opened with the first body bytes, so a transfer that fails earlier does not
                // touch an existing file. A 206 answer adds to what is there, and another success
                // replaces it.
                file = std::fopen(request.destinationPath.c_str(), status == 206 ? "ab" : "wb");
                if (!file) {
                    writeFailed = true;
                    return fail(HttpError::CannotWriteToFile, "");
                }
            }
            if (std::fwrite(data, 1, n, file) != n) {
                writeFailed = true;
                return fail(HttpError::CannotWriteToFile, "");
            }
        } else {
            response.body.append(data, n);
        }
        response.receivedBodyBytes += static_cast<long long>(n);
        auto now = Clock::now();
        // At most one report in 50 milliseconds goes out, so the final bytes may have no report of
        // their own; the completion marks the end.
        if (wantsProgress() && now - lastProgressPost >= std::chrono::milliseconds(50)) {
            lastProgressPost = now;
            const long long received = rangeStart + response.receivedBodyBytes;
            // For a range that starts at 200 with an announced length of 800, 100 bytes received
            // are reported as 300 of 1000.
            const long long total = announced >= 0 ? rangeStart + announced : -1;
            // Keeps the transfer alive until the report has run, which may be after the worker has
            // finished with it.
            auto self = shared_from_this();
            progressDelivery([self, received, total] { self->deliverProgress(received, total); });
        }
    }

    // The server closed the connection (or it broke) while the answer was read.
    void closed(const std::string& why, long code) {
        // Here the close is the expected end and the answer is whole. With a length or chunks, an
        // early close means that bytes are missing and the transfer fails.
        if (phase == Phase::ReadingBody && framing == Framing::UntilClose) {
            phase = Phase::Done;
            closeAfter = true;
            return;
        }
        if (phase == Phase::ReadingBody)
            return fail(HttpError::NetworkConnectionLost,
                        "The connection closed before the whole answer came" + (why.empty() ? "" : " (" + why + ")") + ".",
                        code);
        fail(HttpError::NetworkConnectionLost,
             std::string(receivedAny ? "The connection closed in the middle of the answer's header"
                                     : "The server closed the connection without answering") +
                 (why.empty() ? "" : " (" + why + ")") + ".",
             code);
    }
};

// ---- The worker

HttpClient::Engine::Engine(Delivery delivery)
    : delivery_(std::move(delivery)), wakeSignal_(std::make_shared<WakeSignal>()) {
    // Started in the constructor's body, when the members exist, since the thread uses them at
    // once.
    thread_ = std::thread([this] {
        // Named for whoever counts the process's threads (top, /proc).
        pthread_setname_np(pthread_self(), "transfers");
        // A write to a connection the peer has closed fails with EPIPE here
        // instead of raising the signal (TLS writes through plain write()).
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // The mask applies to this thread alone; signals in the rest of the program are handled as
        // before.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        run();
    });
}

namespace {

// Hands a task to the delivery, or to the main loop without one.
void handTo(const HttpClient::Delivery& delivery, std::function<void()> task) {
    if (delivery) delivery(std::move(task));
    else base::RunLoop::main().post(std::move(task));
}

// Completions and progress reports kept back while deliveries are held, in
// the order they came, with where each goes.
struct DeliveryHold {
    // Guards the flag and the list together, so a task either sees the hold and is kept or is
    // handed over directly.
    std::mutex mu;
    bool held = false;
    std::vector<std::pair<HttpClient::Delivery, std::function<void()>>> kept;

    void hand(const HttpClient::Delivery& delivery, std::function<void()> task) {
        {
            std::lock_guard lock(mu);
            if (held) {
                kept.emplace_back(delivery, std::move(task));
                return;
            }
        }
        // Outside the lock, because a delivery may run the task at once, and the task may send
        // something that comes back here.
        handTo(delivery, std::move(task));
    }
};

// One hold serves the whole process, so holding and releasing affect the deliveries of each
// client.
DeliveryHold& deliveryHold() {
    static auto* hold = new DeliveryHold();  // outlives every engine
    return *hold;
}

}  // namespace

void HttpClient::holdDeliveries() {
    std::lock_guard lock(deliveryHold().mu);
    // A flag and not a count: holding twice is undone by one release.
    deliveryHold().held = true;
}

void HttpClient::releaseDeliveries() {
    auto& hold = deliveryHold();
    std::vector<std::pair<Delivery, std::function<void()>>> kept;
    {
        std::lock_guard lock(hold.mu);
        hold.held = false;
        // The tasks are taken out under the lock and handed over after it, so a task that runs at
        // once can use the hold itself.
        kept.swap(hold.kept);
    }
    for (auto& [delivery, task] : kept) handTo(delivery, std::move(task));
}

void HttpClient::Engine::deliver(std::function<void()> task) const { deliveryHold().hand(delivery_, std::move(task)); }

HttpClient::Engine::~Engine() {
    {
        std::lock_guard lock(mu_);
        // Changed under the lock that run takes to read it. The wake then ends a poll that could
        // otherwise last a day.
        stopping_ = true;
    }
    wakeSignal_->raise();
    // Waits for the worker to drop what it holds. This must not happen on the worker thread
    // itself, as a thread cannot join itself.
    thread_.join();
}

HttpTask HttpClient::Engine::send(HttpRequest request, Completion completion, Progress progress) {
    auto t = std::make_shared<HttpTransfer>();
    // An infinite, undefined, zero or negative time counts as not given and leads to the default.
    auto given = [](double seconds) { return std::isfinite(seconds) && seconds > 0; };
    const bool toFile = !request.destinationPath.empty();
    t->timeout = given(request.timeout) ? request.timeout : HttpRequest::kDefaultTimeout;
    // A download to a file gets no overall deadline unless the request names one, since its length
    // may need any amount of time; the idle timeout still applies.
    if (given(request.deadline))
        t->deadline = request.deadline;
    else if (!toFile)
        t->deadline = HttpRequest::kDefaultDeadline;
    // These values are read from the request before it is moved into the transfer. For memory 0
    // means the default limit, for a file it means none.
    t->memoryLimit = request.maxBodyBytes > 0 ? request.maxBodyBytes : HttpRequest::kDefaultMaxBodyBytes;
    t->fileLimit = request.maxBodyBytes;
    t->request = std::move(request);
    t->completion = std::move(completion);
    t->progress = std::move(progress);
    // A weak pointer, so a transfer does not keep its engine alive, and a cancel after the engine
    // has gone does nothing here.
    std::weak_ptr<Engine> engine = weak_from_this();
    t->requestCancel = [engine](std::uint64_t id) {
        if (auto e = engine.lock()) e->cancel(id);
    };
    t->progressDelivery = [delivery = delivery_](std::function<void()> task) {
        deliveryHold().hand(delivery, std::move(task));
    };
    // Made before the transfer is moved into the queue. The handle holds it weakly, so keeping the
    // handle does not keep the transfer.
    HttpTask handle(std::weak_ptr<HttpTask::Control>(t), t->id);
    {
        std::lock_guard lock(mu_);
        incoming_.push_back(std::move(t));
        // The counts change together with the queue under one lock, so the worker cannot finish a
        // transfer that has not been counted yet.
        ++count_;
        ++onWorker_;
        undelivered_->add(1);
    }
    wakeSignal_->raise();
    return handle;
}

void HttpClient::Engine::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(mu_);
        // Only leaves a note. The worker closes the socket and the file, as it is the one using
        // them.
        cancels_.push_back(id);
    }
    wakeSignal_->raise();
}

std::size_t HttpClient::Engine::count() const {
    std::lock_guard lock(mu_);
    return count_;
}

std::size_t HttpClient::Engine::undeliveredCount() const { return undelivered_->get(); }

bool HttpClient::Engine::waitUntilIdle(double seconds) const {
    std::unique_lock lock(mu_);
    // Waits on onWorker_ and not on count_: that one drops before the result is posted, this one
    // after it. A wait of 0 seconds just answers how things stand.
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return onWorker_ == 0; });
}

// Each turn takes the queues, starts and drops transfers, checks look-ups and timeouts, and then
// sleeps in poll until a socket, a wake or the next due time. Callers' threads do not touch
// active_ or kept_, so these need no lock.
void HttpClient::Engine::run() {
    std::vector<pollfd> polled;
    std::vector<std::shared_ptr<HttpTransfer>> owners;
    for (;;) {
        std::deque<std::shared_ptr<HttpTransfer>> incoming;
        std::deque<std::uint64_t> cancels;
        {
            std::lock_guard lock(mu_);
            if (stopping_) break;
            incoming.swap(incoming_);
            cancels.swap(cancels_);
        }
        // New transfers come before cancels: one sent and cancelled between two turns must be in
        // active_ to be found and dropped.
        for (auto& t : incoming) start(t);
        for (auto id : cancels) {
            auto it = active_.find(id);
            // An identifier that is not found belongs to a transfer that has already ended; its
            // cancelled flag stops the completion.
            if (it != active_.end()) drop(it->second);
        }
        // Look-ups that have come back.
        std::vector<std::shared_ptr<HttpTransfer>> looked;
        // Gathered first, because advancing a transfer may finish it and erase it from the map
        // being walked.
        for (auto& [id, t] : active_)
            if (t->phase == HttpTransfer::Phase::Looking) looked.push_back(t);
        for (auto& t : looked) advance(t);
        expireOverdue();

        polled.assign(1, pollfd{wakeSignal_->fd, POLLIN, 0});
        // An empty entry stands for the wake signal, so that index i means the same transfer in
        // both lists.
        owners.assign(1, nullptr);
        for (auto& [id, t] : active_) {
            if (t->fd() < 0 || t->wants == 0) continue;
            polled.push_back(pollfd{t->fd(), t->wants, 0});
            owners.push_back(t);
        }
        // A timeout or an interrupted poll goes round again, which is where overdue transfers are
        // ended.
        if (::poll(polled.data(), polled.size(), waitMilliseconds()) <= 0) continue;
        // Cleared before the queues are taken in the next turn. A raise in between merely causes
        // one more turn, while clearing after taking them could lose a wake.
        if (polled[0].revents) wakeSignal_->clear();
        for (std::size_t i = 1; i < polled.size(); ++i)
            if (polled[i].revents && active_.count(owners[i]->id) && owners[i]->fd() == polled[i].fd) advance(owners[i]);
        // Lets go of the transfers now, since those that have ended should not be held through the
        // next wait.
        owners.clear();
    }
    while (!active_.empty()) drop(active_.begin()->second);
    kept_.clear();
    dropIncoming();
}

// What was sent and never started ends without a completion.
void HttpClient::Engine::dropIncoming() {
    std::lock_guard lock(mu_);
    count_ -= incoming_.size();
    onWorker_ -= std::min(onWorker_, incoming_.size());
    undelivered_->remove(incoming_.size());
    incoming_.clear();
    idle_.notify_all();
}

// Fails at once, before anything is sent.
void HttpClient::Engine::failEarly(const std::shared_ptr<HttpTransfer>& t, long code, std::string text) {
    // The transfer was not entered in active_, so there is nothing to take out; the result goes
    // through post like any other.
    ended();
    post(t, HttpResult{std::nullopt, HttpError::make(HttpError::Code(code), std::move(text))});
}

void HttpClient::Engine::start(const std::shared_ptr<HttpTransfer>& t) {
    const HttpRequest& r = t->request;
    HttpError::Code code = HttpError::BadURL;
    std::string why;
    const auto target = targetOf(r.url, code, why);
    if (!target) return failEarly(t, code, why);
    for (const auto& [name, value] : r.headers) {
        // A line break in a value would end its header line early and let the rest pass for
        // further headers.
        if (!isToken(name) || hasLineBreak(value))
            return failEarly(t, HttpError::BadURL, "A request header holds a line break or an invalid name.");
    }
    if (!isToken(r.method)) return failEarly(t, HttpError::BadURL, "The request method is not valid.");
    t->url = r.url;
    t->method = r.method;
    t->body = r.body;
    t->headers = r.headers;
    t->target = *target;
    // Both clocks start here, so time spent in the queue does not count against the timeout or the
    // deadline.
    t->started = t->lastActivity = Clock::now();
    // Entered before the first step, because advance may run right through to finish, which takes
    // it out again.
    active_[t->id] = t;
    begin(t);
    advance(t);
}

std::unique_ptr<HttpConnection> HttpClient::Engine::reuse(const std::string& key) {
    const auto now = Clock::now();
    // Searches from the newest back, as keep adds at the end.
    for (auto it = kept_.end(); it != kept_.begin();) {
        --it;
        if ((*it)->key != key) continue;
        auto connection = std::move(*it);
        kept_.erase(it);
        // The connection is already out of the list, so returning null here closes it, and the
        // caller makes a new one.
        if (now - connection->keptSince > kKeptConnectionAge || !connection->stillOpen()) return nullptr;
        connection->reused = true;
        return connection;
    }
    return nullptr;
}

void HttpClient::Engine::keep(std::unique_ptr<HttpConnection> connection) {
    connection->keptSince = Clock::now();
    kept_.push_back(std::move(connection));
    // The front is the one kept longest: a seventh connection pushes it out and closes it.
    if (kept_.size() > kMaxKeptConnections) kept_.erase(kept_.begin());
}

// A new attempt at the transfer's current address: on a kept connection
// to the server when there is one, else through a look-up and a connect.
void HttpClient::Engine::begin(const std::shared_ptr<HttpTransfer>& t) {
    // Clears what belongs to one attempt at one address. The start time and the redirect count are
    // left alone, as they belong to the whole transfer.
    t->connection.reset();
    t->in.clear();
    t->awaitingStatus = true;
    t->receivedAny = false;
    t->closeAfter = false;
    t->framing = HttpTransfer::Framing::None;
    t->chunk = HttpTransfer::Chunk::Size;
    t->chunkLine.clear();
    t->outgoing = t->requestText();
    t->sent = 0;
    t->wants = 0;
    // A retry goes to a new connection; another kept one might be just as stale.
    if (!t->retried) t->connection = reuse(t->target.key);
    if (t->connection) {
        t->phase = HttpTransfer::Phase::Sending;
        // The caller goes on with advance, which starts writing without waiting for a poll.
        return;
    }
    t->addresses.clear();
    t->nextAddress = 0;
    t->connectFailure.clear();
    t->lookup.reset();
    t->phase = HttpTransfer::Phase::Looking;
    if (auto literal = literalAddresses(t->target.host, t->target.port)) {
        t->addresses = std::move(*literal);
        connectNext(t);
    } else {
        t->lookup = Lookup::start(t->target.host, t->target.port, wakeSignal_);
    }
}

// Connects to the next address the host has; fails the transfer when none is left.
void HttpClient::Engine::connectNext(const std::shared_ptr<HttpTransfer>& t) {
    t->connection.reset();
    // The index moves on before the attempt, so each call continues with the address after the
    // last one tried. Addresses are tried one after another, not side by side.
    while (t->nextAddress < t->addresses.size()) {
        const Address& a = t->addresses[t->nextAddress++];
        const int fd = ::socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            t->connectCode = errno;
            t->connectFailure = systemText(errno);
            continue;
        }
        auto c = std::make_unique<HttpConnection>();
        c->fd = fd;
        c->key = t->target.key;
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A non-blocking connect normally reports EINPROGRESS, and the outcome is read later in
        // the Connecting phase. On any other error the connection object closes the socket as it
        // goes out of scope.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) != 0 && errno != EINPROGRESS) {
            t->connectCode = errno;
            t->connectFailure = systemText(errno);
            continue;
        }
        t->connection = std::move(c);
        t->phase = HttpTransfer::Phase::Connecting;
        t->wants = POLLOUT;
        return;
    }
    // The message gives the reason of the last attempt that failed, or none if there was no
    // address.
    t->fail(HttpError::CannotConnectToHost,
            "Could not connect to " + t->target.host + " port " + t->target.port +
                (t->connectFailure.empty() ? "." : ": " + t->connectFailure + "."),
            t->connectCode);
}

void HttpClient::Engine::advance(const std::shared_ptr<HttpTransfer>& t) {
    using Phase = HttpTransfer::Phase;
    using Io = HttpConnection::Io;
    // Goes from phase to phase for as long as something can be done at once. Returning means
    // waiting for a poll or a look-up, "continue" takes the next phase, and leaving the loop leads
    // to the end of the transfer when it is Done.
    for (;;) {
        switch (t->phase) {
            case Phase::Looking: {
                if (!t->lookup) break;  // connectNext failed or moved on
                {
                    std::lock_guard lock(t->lookup->mu);
                    // Not back yet; its thread will raise the wake signal, and the worker looks
                    // again.
                    if (!t->lookup->done) return;
                    t->addresses = t->lookup->addresses;
                    if (!t->lookup->failure.empty())
                        t->fail(HttpError::CannotFindHost,
                                "Could not find the host " + t->target.host + " (" + t->lookup->failure + ").");
                }
                t->lookup.reset();
                // A failed look-up has set the phase to Done, so no connect is tried for it.
                if (t->phase == Phase::Looking) connectNext(t);
                continue;
            }
            case Phase::Connecting: {
                pollfd p{t->fd(), POLLOUT, 0};
                // A poll that does not wait, since this phase is also entered straight after
                // connect has been called.
                if (::poll(&p, 1, 0) == 0) return;  // still connecting
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(t->fd(), SOL_SOCKET, SO_ERROR, &error, &length);
                // Being writable does not mean connected: a refused attempt is reported as ready
                // too, and the socket's own error tells them apart. The next address is then
                // tried.
                if (error != 0) {
                    t->connectCode = error;
                    t->connectFailure = systemText(error);
                    connectNext(t);
                    continue;
                }
                t->lastActivity = Clock::now();
                if (!t->target.tls) {
                    t->phase = Phase::Sending;
                    continue;
                }
                SSL_CTX* context = tlsContext();
                SSL* ssl = context ? SSL_new(context) : nullptr;
                if (!ssl) {
                    t->fail(HttpError::SecureConnectionFailed, "No secure connection can be made (" + tlsErrorText() + ").");
                    continue;
                }
                t->connection->ssl = ssl;
                SSL_set_fd(ssl, t->fd());
                if (isAddressLiteral(t->target.host)) {
                    // An address must appear in the certificate as an address. No server name is
                    // sent for it, since that extension carries host names only.
                    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), t->target.host.c_str());
                } else {
                    // Tells the server which host is wanted, so it can choose its certificate; the
                    // next call makes the handshake check that name. Both have to come before the
                    // handshake.
                    SSL_set_tlsext_host_name(ssl, t->target.host.c_str());
                    SSL_set1_host(ssl, t->target.host.c_str());
                }
                SSL_set_connect_state(ssl);
                t->phase = Phase::Handshaking;
                continue;
            }
            case Phase::Handshaking: {
                ERR_clear_error();
                const int r = SSL_connect(t->connection->ssl);
                if (r == 1) {
                    t->lastActivity = Clock::now();
                    t->phase = Phase::Sending;
                    continue;
                }
                const auto step = t->connection->tlsStep(r);
                if (step.io == Io::Blocked) {
                    t->wants = step.wants;
                    return;
                }
                // Tells a certificate that was refused apart from other handshake failures, so the
                // caller gets a distinct error code.
                const long verified = SSL_get_verify_result(t->connection->ssl);
                if (verified != X509_V_OK)
                    t->fail(HttpError::ServerCertificateUntrusted,
                            "The certificate of " + t->target.host + " is not trusted (" +
                                X509_verify_cert_error_string(verified) + ").",
                            verified);
                else
                    t->fail(HttpError::SecureConnectionFailed,
                            "The secure connection to " + t->target.host + " failed (" +
                                (step.why.empty() ? std::string("the server closed it") : step.why) + ").",
                            step.code);
                continue;
            }
            case Phase::Sending: {
                // A write may take part of the request only; sent remembers how far it got, also
                // across a wait for the socket.
                while (t->sent < t->outgoing.size()) {
                    const auto step = t->connection->write(t->outgoing.data() + t->sent, t->outgoing.size() - t->sent);
                    if (step.io == Io::Moved) {
                        t->sent += step.bytes;
                        t->lastActivity = Clock::now();
                        continue;
                    }
                    if (step.io == Io::Blocked) {
                        t->wants = step.wants;
                        return;
                    }
                    // The new attempt rebuilds the request and resets sent and phase. The test
                    // after this loop therefore fails, and the outer loop goes on with the new
                    // phase.
                    if (t->connection->reused && !t->retried) {
                        // The server had let the kept connection go: once more on a new one.
                        t->retried = true;
                        begin(t);
                        break;
                    }
                    // On a fresh connection, or after the one retry, the transfer ends with a
                    // connection error.
                    t->closed(step.why, step.code);
                    break;
                }
                if (t->phase == Phase::Sending && t->sent == t->outgoing.size()) {
                    // Gives back the memory of the request text, which may include a large body; a
                    // retry builds it again.
                    t->outgoing.clear();
                    t->outgoing.shrink_to_fit();
                    t->phase = Phase::ReadingHead;
                }
                continue;
            }
            case Phase::ReadingHead:
            case Phase::ReadingBody: {
                // One buffer serves each transfer of the engine, as only the worker reads and the
                // bytes are used up before the next read.
                const auto step = t->connection->read(readBuffer_.get(), kReadBufferSize);
                if (step.io == Io::Moved) {
                    t->received(readBuffer_.get(), step.bytes);
                    // Reads on until blocked. TLS may hold bytes it has already taken off the
                    // socket, and poll would not report those.
                    continue;
                }
                if (step.io == Io::Blocked) {
                    t->wants = step.wants;
                    return;
                }
                // Repeated only if no byte of an answer has come. After the first byte the server
                // has clearly begun to handle the request.
                if (!t->receivedAny && t->connection->reused && !t->retried) {
                    t->retried = true;
                    begin(t);
                    continue;
                }
                t->closeAfter = true;
                t->closed(step.io == Io::Failed ? step.why : "", step.code);
                continue;
            }
            case Phase::Done: break;
        }
        break;
    }
    // Whoever gets past here has a complete answer or a failure.
    if (t->phase != Phase::Done) return;
    // A redirect is followed from here: the new address, and for a 303 (or
    // a POST answered 301 or 302) a GET.
    const long status = t->response.statusCode;
    const auto location = t->response.header("Location");
    // A redirect status without a "Location" is not followed; it ends as a failure with that
    // status. The answer's body has been read by now, so the connection can be used again.
    if (!t->failure && location && (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)) {
        if (t->redirects >= kMaxRedirects) {
            t->fail(HttpError::TooManyRedirects,
                    "The server sent more than " + std::to_string(kMaxRedirects) + " redirects in a row.");
        } else {
            const auto base = URL::parse(t->url);
            // Resolved against the address asked last and not the first one, so a relative
            // redirect works in the middle of a chain.
            const auto next = base ? base->resolving(*location) : std::nullopt;
            HttpError::Code code = HttpError::BadURL;
            std::string why = "The redirect's address is not a valid URL.";
            const auto target = next ? targetOf(next->absoluteString(), code, why) : std::nullopt;
            if (!target) {
                t->fail(code, why);
            } else {
                ++t->redirects;
                // A POST answered 302 becomes a GET without a body, while 307 and 308 repeat the
                // method and body unchanged. HEAD stays HEAD.
                if ((status == 303 && t->method != "HEAD") || ((status == 301 || status == 302) && t->method == "POST")) {
                    t->method = "GET";
                    t->body.clear();
                    std::erase_if(t->headers, [](const auto& h) { return headerNamesEqual(h.first, "Content-Type"); });
                }
                // Credentials go to the server they were meant for only.
                if (target->key != t->target.key)
                    std::erase_if(t->headers, [](const auto& h) {
                        // The key includes scheme and port, so a move from http to https on the
                        // same host drops these headers too. They do not come back if a later
                        // redirect returns to the first server.
                        return headerNamesEqual(h.first, "Authorization") || headerNamesEqual(h.first, "Cookie");
                    });
                t->url = next->absoluteString();
                t->target = *target;
                t->retried = false;
                t->response.body.clear();
                t->response.receivedBodyBytes = 0;
                t->closeFile();
                // Kept before begin looks for a connection, so a redirect within one server can go
                // on over the same one.
                if (t->connection && !t->closeAfter) keep(std::move(t->connection));
                begin(t);
                // The recursion is bounded by the redirect limit.
                return advance(t);
            }
        }
    }
    finish(t);
}

void HttpClient::Engine::finish(const std::shared_ptr<HttpTransfer>& t) {
    // The caller must hold a shared pointer of its own: a reference to the map's entry would be
    // left dangling by this erase.
    active_.erase(t->id);
    t->closeFile();
    // Reused only after a whole answer without surplus bytes, so the next request does not read
    // what is left of this one.
    if (t->connection && !t->failure && !t->closeAfter && t->phase == HttpTransfer::Phase::Done)
        keep(std::move(t->connection));
    t->connection.reset();
    t->lookup.reset();
    HttpResult result;
    if (t->sawStatusLine) {
        t->response.url = t->url;
        // Handed on beside an error as well, so a caller can read the body of an error status or
        // see how much came before a break.
        result.response = std::move(t->response);
    }
    // The flags come before the general failure, because fail was given an empty text for them and
    // the message is made here. A write error found while closing the file has no failure set at
    // all.
    if (t->headerTooLarge) {
        result.error = HttpError::make(HttpError::HeaderTooLarge,
                                       "The server's answer has a header too large to read (a line over 100 KB, "
                                       "or over " + std::to_string(HttpClient::kMaxHeaderBytes / 1024) + " KB in all).");
    } else if (t->tooLarge) {
        result.error = HttpError::make(HttpError::ResourceTooLarge,
                                       "The answer is larger than " + megabytes(t->limitHit) + " (" +
                                           std::to_string(t->limitHit) + " bytes).");
    } else if (t->writeFailed) {
        result.error = HttpError::make(HttpError::CannotWriteToFile,
                                       "The answer could not be written to its destination file.");
    } else if (t->failure) {
        result.error = HttpError::make(*t->failure, t->failureText, t->failureCode);
    } else if (result.response) {
        long status = result.response->statusCode;
        if (status < 200 || status > 299) result.error = HttpError::status(status);
    } else {
        result.error = HttpError::make(HttpError::Unknown, "The server sent no answer.");
    }
    // Before the result is posted, so a completion that asks for the active count does not find
    // its own transfer in it.
    ended();
    post(t, std::move(result));
}

// Removes a transfer without delivering anything (cancelled, or the client goes away).
void HttpClient::Engine::drop(std::shared_ptr<HttpTransfer> t) {
    // The pointer is taken by value, which keeps the transfer alive when it is erased from the map
    // it came from.
    active_.erase(t->id);
    t->connection.reset();
    t->lookup.reset();
    t->closeFile();
    undelivered_->remove(1);  // it gets no completion
    ended();
    handedOver();
}

void HttpClient::Engine::expireOverdue() {
    auto now = Clock::now();
    std::vector<std::shared_ptr<HttpTransfer>> expired;
    // Gathered first, since finish erases from active_.
    for (auto& [id, t] : active_)
        if (t->overdue(now)) expired.push_back(t);
    for (auto& t : expired) {
        // If the silence is not the reason, the deadline must be, as the same moment is used for
        // both tests; reading it below is therefore valid.
        const bool idle = now - t->lastActivity >= std::chrono::duration<double>(t->timeout);
        char text[96];
        if (idle)
            std::snprintf(text, sizeof text, "The request timed out: nothing arrived for %g s.", t->timeout);
        else
            std::snprintf(text, sizeof text, "The request timed out: it took longer than %g s in all.", *t->deadline);
        t->fail(HttpError::TimedOut, text, ETIMEDOUT);
        finish(t);
    }
}

int HttpClient::Engine::waitMilliseconds() const {
    // With no transfer nothing is due until one is added or cancelled (both
    // wake the poll); the poll then sleeps a day at a time. While transfers
    // run, their timeouts are looked at at least once a second.
    double wait = active_.empty() ? 86400.0 : 1.0;
    auto now = Clock::now();
    for (const auto& [id, t] : active_) wait = std::min(wait, t->secondsLeft(now));
    // A transfer already overdue gives a negative time, which poll would take for waiting without
    // end.
    if (wait < 0) wait = 0;
    // Rounded up with a millisecond added, so the poll does not wake just before the limit and
    // spin: 0.25 seconds left gives 251.
    return static_cast<int>(std::ceil(wait * 1000)) + 1;
}

void HttpClient::Engine::post(const std::shared_ptr<HttpTransfer>& t, HttpResult result) {
    // The task holds the counter and the transfer and not the engine, so it can still run after
    // the client is gone.
    deliver([undelivered = undelivered_, t, result = std::move(result)] {
        // Taken off even if the transfer was cancelled meanwhile. In that case deliver returns
        // without calling anything, and the count still has to come down.
        undelivered->remove(1);
        t->deliver(result);
    });
    // Follows the handing over, so a thread woken from waitUntilIdle finds the result already
    // posted or kept in the hold.
    handedOver();
}

void HttpClient::Engine::ended() {
    {
        std::lock_guard lock(mu_);
        if (count_ > 0) --count_;
    }
    // Someone may be waiting for the transfers to end.
    base::RunLoop::main().wake();
}

void HttpClient::Engine::handedOver() {
    {
        std::lock_guard lock(mu_);
        // Together with ended it is called once for a transfer that finishes, fails early or is
        // dropped; those still in the queue at the end are counted off by dropIncoming.
        if (onWorker_ > 0) --onWorker_;
    }
    idle_.notify_all();
}

void HttpClient::Engine::Undelivered::add(std::size_t n) {
    std::lock_guard lock(mu);
    value += n;
}

void HttpClient::Engine::Undelivered::remove(std::size_t n) {
    std::lock_guard lock(mu);
    // Does not go below zero, where an unsigned count would wrap round to a huge number.
    value -= std::min(n, value);
}

std::size_t HttpClient::Engine::Undelivered::get() const {
    std::lock_guard lock(mu);
    return value;
}

}  // namespace net
