/*
 * Serves one fixed body over TLS from a single thread, with a key and certificate built in memory.
 * The constructor makes the certificate, keeps its PEM text, fills the TLS context, opens the
 * listener and only then starts the thread. There run polls the listener and a pipe, and serve
 * takes one connection from handshake to close, so clients are answered one after another. The
 * destructor writes to the pipe, joins the thread and then releases what the thread was using.
 */
#include "support/TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace radio::test {

namespace {

bool isAddress(const std::string& name) {
    // 16 bytes hold either kind: IPv4 fills 4 of them, IPv6 all.
    unsigned char buffer[16];
    return inet_pton(AF_INET, name.c_str(), buffer) == 1 || inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

void addExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

}  // namespace

struct TlsTestServer::Impl {
    SSL_CTX* ctx = nullptr;
    std::string pem;
    std::string body;
    int listener = -1;
    // The destructor writes to [1]; run polls [0].
    int stopPipe[2] = {-1, -1};
    int port = 0;
    // Atomic because the server's thread counts while the test's thread reads.
    std::atomic<std::size_t> requests{0};
    std::thread thread;

    void serve(int fd) {
        // Five seconds for each blocking read or write: a silent client would otherwise hold up
        // the only thread, and with it the destructor's join.
        timeval limit{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        // After a failed handshake only the cleanup runs, and nothing is counted.
        if (SSL_accept(ssl) == 1) {
            std::string head;
            char buffer[4096];
            // The head may arrive in several reads. Searching all of it finds the blank line even
            // when it is split between two of them.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            if (head.find("\r\n\r\n") != std::string::npos) {
                // Counted before the answer is sent, so a client that has its answer finds itself
                // in the count.
                ++requests;
                const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
                SSL_shutdown(ssl);
            }
        }
        SSL_free(ssl);
        close(fd);
    }

    void run() {
        for (;;) {
            pollfd fds[2] = {{listener, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
            // Without a time limit; an interrupted poll just starts again.
            if (poll(fds, 2, -1) < 0) continue;
            // Checked before accept, so a stop wins over a connection that is waiting as well.
            if (fds[1].revents) return;
            const int fd = accept(listener, nullptr, nullptr);
            if (fd >= 0) serve(fd);
        }
    }
};

// The names must not be empty: the first becomes the common name.
TlsTestServer::TlsTestServer(const std::vector<std::string>& names, std::string body) : impl_(std::make_unique<Impl>()) {
    impl_->body = std::move(body);
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("no key or certificate");
    // The field counts from zero, so 2 means X.509 version 3, the one that has extensions.
    X509_set_version(cert, 2);
    // Taken from this object's address; the mask keeps it within 31 bits and so not negative.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(reinterpret_cast<std::uintptr_t>(this) & 0x7fffffff));
    // Valid from an hour ago, so a clock slightly behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(names.front().c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    std::string alternatives;
    for (const auto& n : names) alternatives += (alternatives.empty() ? "" : ",") + std::string(isAddress(n) ? "IP:" : "DNS:") + n;
    addExtension(cert, NID_subject_alt_name, alternatives);
    // Marked as an authority that may sign certificates, since it is its own issuer.
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    // Comes after every field and extension, because the signature covers them all.
    X509_sign(cert, key, EVP_sha256());
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    // The data still belongs to the BIO, so it is copied before the BIO is freed.
    impl_->pem.assign(data, static_cast<std::size_t>(length));
    BIO_free(bio);

    impl_->ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(impl_->ctx, cert);
    SSL_CTX_use_PrivateKey(impl_->ctx, key);
    // The context holds references of its own by now.
    X509_free(cert);
    EVP_PKEY_free(key);

    impl_->listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port is still zero, so bind picks a free one and getsockname writes it back into the
    // address.
    if (bind(impl_->listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(impl_->listener, 16) != 0 ||
        getsockname(impl_->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0 || pipe(impl_->stopPipe) != 0)
        throw std::runtime_error("the TLS test server cannot listen");
    impl_->port = ntohs(address.sin_port);
    // Started last, when all that run uses is in place. Impl sits on the heap, so the plain
    // pointer holds until the destructor has joined.
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

TlsTestServer::~TlsTestServer() {
    [[maybe_unused]] auto n = write(impl_->stopPipe[1], "x", 1);
    // Joined before anything is closed or freed; a connection being served is finished first.
    impl_->thread.join();
    for (int fd : {impl_->listener, impl_->stopPipe[0], impl_->stopPipe[1]}) close(fd);
    SSL_CTX_free(impl_->ctx);
}

int TlsTestServer::port() const { return impl_->port; }

std::string TlsTestServer::url(const std::string& host, const std::string& path) const {
    return "https://" + host + ":" + std::to_string(impl_->port) + path;
}

const std::string& TlsTestServer::certificatePEM() const { return impl_->pem; }

std::size_t TlsTestServer::requestCount() const { return impl_->requests; }

}  // namespace radio::test
