#include "web/SiteProxy.h"

#include "support/RawTcp.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace web {
namespace {

using radio::test::RawTcpClient;
using radio::test::RawTcpServer;

// Whether the condition holds within the real seconds given, for state of
// the proxy's own threads.
bool within(double seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Opens a connection whose server keeps its answer and a secure tunnel
// whose peer never begins, closes the proxy, and counts what is not so.
int closedWithConnectionsOpen() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            std::fprintf(stderr, "not so: %s\n", what);
            ++failures;
        }
    };
    std::atomic<bool> asked{false};
    RawTcpServer server([&](RawTcpServer::Connection& c) {
        c.readRequestHead();
        asked = true;
        c.pause(120);  // the answer never comes
    });
    SiteProxy* proxy = SiteProxy::shared();
    if (!proxy) return 1;
    SiteProxy::Table table;
    table.servers["radio.test"] = "127.0.0.1:" + std::to_string(server.port());
    proxy->setTable(table);

    RawTcpClient waiting(proxy->port());
    waiting.send("GET http://radio.test/slow HTTP/1.1\r\nHost: radio.test\r\n\r\n");
    RawTcpClient tunnel(proxy->port());
    tunnel.send("CONNECT radio.test:443 HTTP/1.1\r\nHost: radio.test:443\r\n\r\n");
    check(within(30, [&] { return asked.load() && proxy->openConnections() == 2; }), "both connections are open");

    proxy->close();
    check(proxy->openConnections() == 0, "their threads are done when close returns");
    check(waiting.closedByServerWithin(10), "the request waiting for its server is ended");
    check(tunnel.closedByServerWithin(10), "the tunnel is ended");
    RawTcpClient late(proxy->port());
    check(!late.isConnected() || late.closedByServerWithin(10), "a new connection is not taken");
    return failures;
}

// Closing, as the process's end does, ends the connections open, whatever
// their threads wait for, and takes no more: at exit no thread of the proxy
// is left inside the TLS library. The proxy lives as long as its process,
// so this runs in a process of its own.
TEST(SiteProxyTest, ClosingEndsTheOpenConnectionsAndTakesNoMore) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(closedWithConnectionsOpen()), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace web
