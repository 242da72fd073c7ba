#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace web {

// The web engine's one door to the network: an HTTP proxy on 127.0.0.1 that
// the engine sends every request of the web through, so that nothing
// leaves the machine. It answers from the table it is given: the pages it
// holds itself, and the hosts whose requests go on to a server on the
// loopback interface (the content service), as they are, with their own
// "Host". Secure addresses reach it as tunnels, which it opens with a
// certificate of its own made at start (the engine is told to take it for
// the hosts of the table and for no other). Anything else gets an answer
// saying there is no such host here; while offline, or for an address with
// a failure laid on it, the connection is dropped unanswered.
//
// Thread-safe: the table is replaced as a whole; each connection runs on a
// thread of its own. When the process ends the proxy closes first: its
// connections' threads must be out of the TLS library before that library
// takes itself down.
class SiteProxy {
public:
    struct Table {
        // Host (lower case) -> "address:port" of its server.
        std::map<std::string, std::string> servers;
        // The servers' own "address:port", reachable under that name too.
        std::set<std::string> serverAuthorities;
        // Address without its fragment -> the page's HTML.
        std::map<std::string, std::string> pages;
        // Requests for addresses that begin with one of these are dropped.
        std::vector<std::string> failures;
        bool offline = false;
    };

    // Starts on first use and runs for the rest of the process; none when
    // it cannot listen.
    static SiteProxy* shared();
    // The proxy when it has been started; never starts it.
    static SiteProxy* ifStarted();

    int port() const { return port_; }
    // The certificate it opens secure tunnels with, as PEM text.
    const std::string& certificatePem() const { return certificatePem_; }
    void setTable(Table table);
    // Takes no more connections, ends those open and waits (a few seconds
    // at most) until their threads are done. Runs by itself at exit.
    void close();
    // The connections whose threads run now.
    int openConnections() const;

    // The largest request head and body it takes.
    static constexpr std::size_t kMaxHeadBytes = 64 * 1024;
    static constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;
    // A connection that sends nothing for this long is closed.
    static constexpr int kIdleSeconds = 30;

    struct Impl;

private:
    SiteProxy() = default;
    int port_ = 0;
    std::string certificatePem_;
    Impl* impl_ = nullptr;  // lives as long as the process
};

}  // namespace web
