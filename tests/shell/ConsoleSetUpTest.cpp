#include "shell/ConsoleSetUp.h"

#include "base/RunLoop.h"
#include "base/Shared.h"
#include "base/WorkQueue.h"
#include "net/HttpClient.h"
#include "support/RadioTest.h"
#include "support/TestHttpServer.h"
#include "ui/ConsoleHost.h"

#include <sstream>

namespace radio {
namespace {

class ConsoleSetUpTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        base::RunLoop::main().useRealClock();
        server.answer("/channels", test::TestHttpServer::Answer::json("[]"));
        server.answer("/guide", test::TestHttpServer::Answer::json("{}"));
        ConsoleSetUp::install(host);
    }
    void TearDown() override {
        server.releaseHeldAnswers();
        RadioTest::TearDown();
    }

    // The channel list, then the guide its answer asks for, as at start.
    void fetchChannelsThenGuide() {
        net::HttpClient::shared()->send(net::HttpRequest(server.url("/channels")), [this](const net::HttpResult&) {
            answered.push_back("channels");
            net::HttpClient::shared()->send(net::HttpRequest(server.url("/guide")),
                                            [this](const net::HttpResult&) { answered.push_back("guide"); });
        });
    }

    test::TestHttpServer server;
    std::ostringstream out;
    ui::ConsoleHost host{out};
    std::vector<std::string> answered;
};

// `wait idle` must not end between a transfer's end on its worker and its
// answer on the main loop, nor before the worker has even started it.
TEST_F(ConsoleSetUpTest, WaitIdleWaitsForEveryTransferUntilItsAnswerHasRun) {
    // Answered on the worker, its completion posted but not run yet.
    fetchChannelsThenGuide();
    ASSERT_TRUE(net::HttpClient::shared()->waitUntilWorkerIdle(5));
    EXPECT_FALSE(host.busyWith().empty());
    EXPECT_TRUE(host.waitIdle(10));
    EXPECT_EQ(answered, (std::vector<std::string>{"channels", "guide"}));

    // Sent to a server that has not answered yet.
    answered.clear();
    auto held = test::TestHttpServer::Answer::json("[]");
    held.held = true;
    server.answer("/channels", held);
    fetchChannelsThenGuide();
    EXPECT_FALSE(host.busyWith().empty());
    base::RunLoop::main().after(0.1, [this] { server.releaseHeldAnswers(); });
    EXPECT_TRUE(host.waitIdle(10));
    EXPECT_EQ(answered, (std::vector<std::string>{"channels", "guide"}));
    EXPECT_TRUE(host.busyWith().empty());
}

TEST_F(ConsoleSetUpTest, WaitIdleWaitsForWhatOtherThreadsPostedUntilItHasRun) {
    bool delivered = false;
    base::WorkQueue::global().async([&] { base::RunLoop::main().post([&] { delivered = true; }); });
    ASSERT_TRUE(base::WorkQueue::waitUntilAllIdle(5));
    EXPECT_EQ(host.busyWith(), std::vector<std::string>{"work posted to the main loop"});
    EXPECT_TRUE(host.waitIdle(5));
    EXPECT_TRUE(delivered);
}

}  // namespace
}  // namespace radio
