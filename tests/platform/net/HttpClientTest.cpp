/*
 * Exercises the HTTP client against local servers: one that gives prepared answers, one that
 * writes raw bytes to its connections, and one that speaks TLS. A request is sent to the client,
 * whose worker carries out the transfer and then posts the completion, to the main loop unless the
 * client was given a delivery of its own. The tests therefore send, run the loop until something
 * has been delivered, and only then look at the result. To show that nothing more follows, they
 * send one further request and wait for it, since completions keep their order. Limits, redirects,
 * cancelling and reuse of connections are checked on what the servers saw as well.
 */
#include "net/HttpClient.h"
#include "net/HttpError.h"
#include "net/HttpRequestOperation.h"

#include "base/FileSystem.h"
#include "base/RunLoop.h"

#include "support/RadioTest.h"
#include "support/RawTcp.h"
#include "support/TestHttpServer.h"
#include "support/TlsTestServer.h"
#include "support/TableRows.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using radio::test::RawTcpServer;
using radio::test::TestHttpServer;
using Answer = TestHttpServer::Answer;

// A body without a length of its own, ended by closing the connection.
void streamBody(RawTcpServer::Connection& c, std::size_t bytes) {
    c.readRequestHead();
    if (!c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) return;
    const std::string piece(64 * 1024, 'x');
    // The last piece is cut to what is left, so exactly the given number of bytes goes out even if
    // it is no multiple of 64 KiB. A failed send means the client has hung up, as it does when a
    // limit is reached, and ends the stream.
    for (std::size_t sent = 0; sent < bytes; sent += piece.size())
        if (!c.send(std::string_view(piece).substr(0, std::min(piece.size(), bytes - sent)))) return;
}

class HttpClientTest : public radio::test::RadioTest {
protected:
    // What one request has delivered so far. The thread flag starts true and is only ever
    // narrowed, so a single delivery off the main thread leaves it false; it says nothing while
    // the count is zero.
    struct Outcome {
        int deliveries = 0;
        bool onMainThread = true;
        net::HttpResult result;
    };

    // Sends the request and records every delivery of its completion.
    std::shared_ptr<Outcome> send(net::HttpRequest request) {
        // The completion owns a share of the outcome, so a late or repeated delivery is still
        // counted and does not write to a stack frame that has ended.
        auto outcome = std::make_shared<Outcome>();
        net::HttpClient::shared()->send(std::move(request), [outcome](const net::HttpResult& r) {
            ++outcome->deliveries;
            outcome->onMainThread = outcome->onMainThread && base::RunLoop::isMainThread();
            outcome->result = r;
        });
        return outcome;
    }

    // Returns after the first delivery. A second one could still be on its way, so tests that
    // claim exactly one follow this with the barrier.
    std::shared_ptr<Outcome> sendAndWait(net::HttpRequest request) {
        auto outcome = send(std::move(request));
        EXPECT_TRUE(runUntil([&] { return outcome->deliveries > 0; }));
        return outcome;
    }

    // Completions are posted in order: once a later request has been
    // delivered, anything still owed by earlier ones would have run too.
    void drainWithBarrier() {
        // Whether this request succeeds is of no interest, only that its completion runs. Most
        // tests prepare no answer for the path, and the cancelling test prepares a slow one on
        // purpose.
        auto barrier = sendAndWait(net::HttpRequest(server.url("/barrier")));
        EXPECT_EQ(barrier->deliveries, 1);
    }

    TestHttpServer server;
};

TEST_F(HttpClientTest, ATransferEndedWhileDeliveriesAreHeldIsHandedOverOnceTheyAreReleased) {
    server.answer("/held", Answer::json("[]"));
    // Holding starts before the request is sent, so the completion cannot slip through however
    // quickly the transfer ends.
    net::HttpClient::holdDeliveries();
    auto outcome = send(net::HttpRequest(server.url("/held")));
    // The transfer runs and ends on the worker; its completion waits.
    ASSERT_TRUE(net::HttpClient::shared()->waitUntilWorkerIdle(5));
    EXPECT_EQ(server.requestCount(), 1u);
    // Ended and delivered are separate states: the server has been asked and the worker is idle,
    // yet the transfer counts as undelivered until its completion has run. Running the loop for
    // 0.2 s does not change that while deliveries are held.
    EXPECT_EQ(net::HttpClient::shared()->undeliveredTransferCount(), 1u);
    EXPECT_FALSE(runUntil([&] { return outcome->deliveries > 0; }, 0.2));
    net::HttpClient::releaseDeliveries();
    ASSERT_TRUE(runUntil([&] { return outcome->deliveries > 0; }));
    EXPECT_TRUE(outcome->result.ok());
    drainWithBarrier();
    EXPECT_EQ(outcome->deliveries, 1);
}

// How often each of this process's transfer threads has gone to sleep of
// its own accord, by thread id.
std::map<std::string, long long> transferThreadSleeps() {
    std::map<std::string, long long> sleeps;
    std::error_code error;
    // Uses the per-thread directories that Linux keeps under /proc. With the error argument an
    // unreadable directory gives an empty map instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // Threads are told apart by name. One that ends between the listing and this read leaves
        // the name empty and is passed over as well.
        if (name != "transfers") continue;
        std::ifstream status(task.path() / "status");
        // The text must stand at the start of the line, which keeps out the nonvoluntary count,
        // whose name ends in the same words. The number begins after 24 characters, the length of
        // the label with its colon, and atoll skips the blank before it.
        for (std::string line; std::getline(status, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                sleeps[task.path().filename().string()] = std::atoll(line.c_str() + 24);
    }
    return sleeps;
}

// With nothing to fetch the engine's thread sleeps until a transfer comes,
// and one that comes after a long sleep is served at once.
TEST_F(HttpClientTest, AnIdleEngineSleepsUntilATransferIsAdded) {
    server.answer("/idle", Answer::json("[]"));
    // Taken before the client is made: transfer threads that exist already, such as that of the
    // shared client, are in this map and can be ruled out afterwards.
    const auto earlier = transferThreadSleeps();
    auto client = std::make_shared<net::HttpClient>();
    // Sends through the client of this test and not the shared one, so that only its thread has
    // work.
    auto fetch = [&](double within) {
        auto outcome = std::make_shared<Outcome>();
        client->send(net::HttpRequest(server.url("/idle")), [outcome](const net::HttpResult& r) {
            ++outcome->deliveries;
            outcome->result = r;
        });
        EXPECT_TRUE(runUntil([&] { return outcome->deliveries > 0; }, within));
        EXPECT_TRUE(outcome->result.ok());
    };
    fetch(5);
    ASSERT_TRUE(client->waitUntilWorkerIdle(2));
    std::string engine;
    // The thread that was not there before belongs to the new client. Without one the name stays
    // empty and the test stops.
    for (const auto& [tid, count] : transferThreadSleeps())
        if (!earlier.count(tid)) engine = tid;
    ASSERT_FALSE(engine.empty()) << "the client's own transfer thread";
    // Settled after the transfer, the thread then sleeps through 1.5 s of
    // real time (the engine keeps the real clock), while the main loop idles.
    const auto idle = [](double seconds) { base::RunLoop::main().runUntil([] { return false; }, seconds); };
    idle(0.1);
    // The count rises each time the thread goes to sleep, so a thread that wakes to look around
    // and sleeps again gives itself away. An equal count after 1.5 s means that it slept right
    // through. The 0.1 s before the first reading lets the work of the finished transfer settle.
    const long long before = transferThreadSleeps()[engine];
    idle(1.5);
    EXPECT_EQ(transferThreadSleeps()[engine], before) << "nothing was due for it";
    // The limit is shorter than for the first fetch: an engine that missed the wake-up for a new
    // transfer would not answer in time.
    fetch(2);
}

TEST_F(HttpClientTest, SuccessCarriesStatusHeadersAndBodyAndSendsTheGivenHeaders) {
    Answer a = Answer::json(R"({"ok":true})");
    a.headers = {{"X-Answer", "yes"}};
    server.answer("/channels", a);

    net::HttpRequest request(server.url("/channels?APIKey=k%20y&x=1"));
    request.setHeader("User-Agent", "Yox Radio/4.2 (iPhone; iOS 10.3; mobile; Scale/2.00)_app_");
    auto outcome = sendAndWait(request);

    ASSERT_TRUE(outcome->result.ok()) << outcome->result.error->localizedDescription();
    ASSERT_TRUE(outcome->result.response);
    const auto& response = *outcome->result.response;
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, R"({"ok":true})");
    // The header was sent as X-Answer, so names are looked up without regard to case.
    EXPECT_EQ(response.header("x-answer"), "yes");
    EXPECT_EQ(response.mimeType(), "application/json");
    // The length as the server announced it: the body has 11 characters.
    EXPECT_EQ(response.expectedContentLength(), 11);
    EXPECT_TRUE(outcome->onMainThread);

    auto seen = server.requestsFor("/channels");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].header("User-Agent"), "Yox Radio/4.2 (iPhone; iOS 10.3; mobile; Scale/2.00)_app_");
    // The query reaches the server as it was written, with its %20 neither decoded nor escaped a
    // second time. The space appears only when the parameter is read.
    EXPECT_EQ(seen[0].query, "APIKey=k%20y&x=1");
    EXPECT_EQ(seen[0].param("APIKey"), "k y");
}

TEST_F(HttpClientTest, WithoutAUserAgentOfItsOwnTheRequestCarriesNone) {
    server.answer("/plain", Answer::text("x"));
    sendAndWait(net::HttpRequest(server.url("/plain")));
    auto seen = server.requestsFor("/plain");
    ASSERT_EQ(seen.size(), 1u);
    // The engine must not fill in a name of its own: the header is absent, not merely empty.
    EXPECT_FALSE(seen[0].header("User-Agent"));
}

TEST_F(HttpClientTest, AStatusOutside2xxIsAFailureThatCarriesTheStatus) {
    radio::test::forEachRow({404, 500, 418}, [&](int status) {
        // The same path gets a new answer for each row, which replaces the one before.
        server.answer("/s", Answer::text("page " + std::to_string(status), "text/html", status));
        auto outcome = sendAndWait(net::HttpRequest(server.url("/s")));
        ASSERT_FALSE(outcome->result.ok()) << status;
        EXPECT_EQ(net::HttpError::statusCode(outcome->result.error), status);
        EXPECT_EQ(outcome->result.error->userInfo()[net::HttpError::kStatusCodeKey], base::Value(status));
        // Failing by status still leaves the response in the result, with the page the server
        // sent, so a caller can read both the error and the body.
        ASSERT_TRUE(outcome->result.response);
        EXPECT_EQ(outcome->result.response->body, "page " + std::to_string(status));
    });
}

TEST_F(HttpClientTest, TransferFailuresBecomeErrorValues) {
    std::string closedPort;
    {
        // The server lives only in this block. It lends a port that was just in use, and once it
        // is destroyed nobody listens there.
        TestHttpServer gone;
        closedPort = gone.url("/x");
    }
    Answer truncated = Answer::text(std::string(4000, 'a'));
    // The answer announces 4000 bytes and stops after 100, which must not pass for a complete
    // short body.
    truncated.truncateAfter = 100;
    server.answer("/truncated", truncated);
    server.answer("/big", Answer::text(std::string(5000, 'b')));

    struct Case {
        const char* name;
        net::HttpRequest request;
        net::HttpError::Code code;
    };
    net::HttpRequest injected(server.url("/ok"));
    // The header is put straight into the list, so sending has to turn it down. If it went out as
    // it is, its line break would start a second header line of the caller's making.
    injected.headers.push_back({"User-Agent", "a\r\nX-Injected: 1"});
    net::HttpRequest limited(server.url("/big"));
    // The body of 5000 bytes is over this limit by 904, enough to fail although it would be well
    // within the default.
    limited.maxBodyBytes = 4096;
    // The last column shows where a request stops. Addresses and headers that are malformed give
    // BadURL, a space in a path included, as it is not escaped on the caller's behalf. A
    // well-formed address of another scheme gives UnsupportedURL, and the remaining codes come
    // from real transfers.
    std::vector<Case> cases = {
        {"closed port", net::HttpRequest(closedPort), net::HttpError::CannotConnectToHost},
        {"truncated body", net::HttpRequest(server.url("/truncated")), net::HttpError::NetworkConnectionLost},
        {"not http", net::HttpRequest("ftp://127.0.0.1/file"), net::HttpError::UnsupportedURL},
        {"not a URL", net::HttpRequest("no address at all"), net::HttpError::BadURL},
        {"an id with a space", net::HttpRequest(server.url("/programs/a b")), net::HttpError::BadURL},
        {"header with a line break", injected, net::HttpError::BadURL},
        {"body over the limit", limited, net::HttpError::ResourceTooLarge},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        auto outcome = sendAndWait(c.request);
        ASSERT_FALSE(outcome->result.ok()) << c.name;
        EXPECT_EQ(outcome->result.error->domain(), net::HttpError::kErrorDomain) << c.name;
        EXPECT_EQ(outcome->result.error->code(), c.code) << c.name << ": " << outcome->result.error->description();
        EXPECT_FALSE(outcome->result.error->description().empty()) << c.name;
    });
    EXPECT_TRUE(server.requestsFor("/ok").empty());  // the bad header never went out
}

TEST_F(HttpClientTest, TheTimeoutIsTheLongestWaitForDataNotForTheWholeTransfer) {
    Answer stalled;
    stalled.stall = true;
    server.answer("/stalled", stalled);
    Answer slow = Answer::text(std::string(6, 's'));
    slow.chunkSize = 1;
    // Six bytes 0.08 s apart take close to half a second, more than the timeout of 0.3 s, but no
    // single wait comes near it. A timeout on the whole transfer would cut this one off.
    slow.chunkDelay = 0.08;
    server.answer("/slow", slow);

    net::HttpRequest stalledRequest(server.url("/stalled"));
    stalledRequest.timeout = 0.3;
    net::HttpRequest slowRequest(server.url("/slow"));
    slowRequest.timeout = 0.3;  // shorter than the whole body takes
    // Both are under way together, so the stalled transfer running into its timeout must not
    // disturb the steady one beside it.
    auto timedOut = send(stalledRequest);
    auto slowButSteady = send(slowRequest);
    ASSERT_TRUE(runUntil([&] { return timedOut->deliveries && slowButSteady->deliveries; }));

    EXPECT_TRUE(net::HttpError::isTransferError(timedOut->result.error, net::HttpError::TimedOut));
    ASSERT_TRUE(slowButSteady->result.ok()) << slowButSteady->result.error->description();
    EXPECT_EQ(slowButSteady->result.response->body, "ssssss");
}

TEST_F(HttpClientTest, ACancelledTransferDeliversNothing) {
    Answer late = Answer::text("late");
    late.delay = 0.1;
    server.answer("/late", late);
    server.answer("/fast", Answer::text("fast"));

    // The counters are shared with the completions, because a completion that wrongly runs after
    // cancelling must be counted and not write to a finished test.
    auto lateOutcome = std::make_shared<int>(0);
    auto fastOutcome = std::make_shared<int>(0);
    auto lateTask = net::HttpClient::shared()->send(net::HttpRequest(server.url("/late")),
                                                    [lateOutcome](const net::HttpResult&) { ++*lateOutcome; });
    // Cancelled before the loop runs: the transfer may already have ended
    // on the worker, and its posted completion must not run either.
    auto fastTask = net::HttpClient::shared()->send(net::HttpRequest(server.url("/fast")),
                                                    [fastOutcome](const net::HttpResult&) { ++*fastOutcome; });
    EXPECT_NE(lateTask.identifier(), fastTask.identifier());
    // No loop has run since the request was sent, so whatever the worker has done in the meantime,
    // nothing can have been delivered yet. Pending ends with the cancelling itself, not when the
    // worker notices.
    fastTask.cancel();
    EXPECT_FALSE(fastTask.isPending());
    // Cancelled while the server still holds the answer back.
    ASSERT_TRUE(runUntil([&] { return !server.requestsFor("/late").empty(); }));
    EXPECT_TRUE(lateTask.isPending());
    lateTask.cancel();
    EXPECT_FALSE(lateTask.isPending());

    // The late answer is due 0.1 s after its request was received, the barrier 0.2 s after its own
    // request, which is sent later still. By the time the barrier is delivered, a completion for
    // the late answer would have had its turn.
    Answer after = Answer::text("after");
    after.delay = 0.2;  // lets the late answer arrive first
    server.answer("/barrier", after);
    drainWithBarrier();
    EXPECT_EQ(*lateOutcome, 0);
    EXPECT_EQ(*fastOutcome, 0);
    // Cancelled transfers are also taken off the worker and do not linger as active ones.
    EXPECT_EQ(net::HttpClient::shared()->activeTransferCount(), 0u);
}

TEST_F(HttpClientTest, EveryCompletionRunsOnceOnTheMainLoop) {
    server.answer("/ok", Answer::text("ok"));
    server.answer("/missing", Answer::withStatus(404));
    Answer truncated = Answer::text(std::string(1000, 't'));
    truncated.truncateAfter = 10;
    server.answer("/truncated", truncated);

    std::vector<std::shared_ptr<Outcome>> outcomes;
    // Thirty transfers at once, in a fixed pattern of success, bad status and broken body. The
    // check at the end relies on that order: the index is a multiple of 3 exactly for the good
    // path.
    for (int i = 0; i < 10; ++i)
        for (const char* path : {"/ok", "/missing", "/truncated"})
            outcomes.push_back(send(net::HttpRequest(server.url(path))));
    // Waits for at least one delivery each. Only after the barrier is exactly one worth checking,
    // as a second delivery could come last of all.
    ASSERT_TRUE(runUntil([&] {
        for (auto& o : outcomes)
            if (o->deliveries == 0) return false;
        return true;
    }));
    drainWithBarrier();
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i]->deliveries, 1) << i;
        EXPECT_TRUE(outcomes[i]->onMainThread) << i;
        EXPECT_EQ(outcomes[i]->result.ok(), i % 3 == 0) << i;
    }
}

TEST_F(HttpClientTest, ABodyGoesToItsFileAndARangeAnswerIsAppended) {
    server.answer("/episode.mp3", Answer::text("hello world", "audio/mpeg"));
    std::string path = base::FileSystem::join(home(), "episode.mp3");

    net::HttpRequest whole(server.url("/episode.mp3"));
    whole.destinationPath = path;
    // Progress is recorded as pairs of bytes received and bytes expected.
    auto progress = std::make_shared<std::vector<std::pair<long long, long long>>>();
    bool done = false;
    net::HttpResult result;
    net::HttpClient::shared()->send(
        whole,
        [&](const net::HttpResult& r) {
            result = r;
            done = true;
        },
        [progress](long long received, long long expected) { progress->emplace_back(received, expected); });
    ASSERT_TRUE(runUntil([&] { return done; }));
    ASSERT_TRUE(result.ok());
    // The bytes went to the file, so the body in memory is empty and only the count tells how much
    // came in.
    EXPECT_EQ(result.response->body, "");
    EXPECT_EQ(result.response->receivedBodyBytes, 11);
    EXPECT_EQ(base::FileSystem::readFile(path), "hello world");
    ASSERT_FALSE(progress->empty());
    // The last report has both numbers at the full 11 bytes, so a progress display ends complete.
    EXPECT_EQ(progress->back(), (std::pair<long long, long long>{11, 11}));

    // A download resumed from byte 6 of a file that holds its first 6 bytes.
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(path, "hello "));
    net::HttpRequest rest(server.url("/episode.mp3"));
    rest.destinationPath = path;
    // The file holds bytes 0 to 5, so the request asks from byte 6 on and gets the five bytes of
    // world. Were the file rewritten instead of extended, it would hold only those.
    rest.setHeader("Range", "bytes=6-");
    auto outcome = sendAndWait(rest);
    ASSERT_TRUE(outcome->result.ok());
    // The status matters as much as the range: 206 says that the server sent the part asked for. A
    // server that ignores the range sends 200 with the whole body, which cannot be appended.
    EXPECT_EQ(outcome->result.response->statusCode, 206);
    EXPECT_EQ(base::FileSystem::readFile(path), "hello world");

    // An error page never lands in the file.
    server.answer("/gone.mp3", Answer::withStatus(410));
    net::HttpRequest gone(server.url("/gone.mp3"));
    // The destination already holds a complete episode, which must survive the failed request
    // unchanged.
    gone.destinationPath = path;
    auto failed = sendAndWait(gone);
    EXPECT_EQ(net::HttpError::statusCode(failed->result.error), 410);
    EXPECT_EQ(base::FileSystem::readFile(path), "hello world");
}

TEST_F(HttpClientTest, AClientWithADeliveryOfItsOwnHandsItsResultsThereCountingARangeFromTheStart) {
    // The delivery here runs each task on a thread of its own.
    std::mutex mu;
    // Declared ahead of the client on purpose. Locals are destroyed in reverse order, so the
    // client goes first, while what its callbacks write to still exists.
    std::vector<std::pair<long long, long long>> progress;
    std::optional<net::HttpResult> result;
    bool offMain = true;
    // Each task gets a new thread, which is joined before the delivery returns, so one callback is
    // over before the client goes on. The results reach the test from other threads, hence the
    // mutex.
    net::HttpClient client([](std::function<void()> task) { std::thread(std::move(task)).join(); });
    server.answer("/episode.mp3", Answer::text(std::string(200'000, 'e'), "audio/mpeg"));
    net::HttpRequest rest(server.url("/episode.mp3"));
    rest.destinationPath = base::FileSystem::join(home(), "rest.mp3");
    // Of the 200000 bytes this leaves the last 50000 to be sent.
    rest.setHeader("Range", "bytes=150000-");
    client.send(
        rest,
        [&](const net::HttpResult& r) {
            std::lock_guard lock(mu);
            offMain = offMain && !base::RunLoop::isMainThread();
            result = r;
            // Nothing is posted to the main loop here, so it has to be woken to look at its
            // condition again.
            base::RunLoop::main().wake();
        },
        [&](long long received, long long expected) {
            std::lock_guard lock(mu);
            offMain = offMain && !base::RunLoop::isMainThread();
            progress.emplace_back(received, expected);
        });
    ASSERT_TRUE(runUntil([&] {
        std::lock_guard lock(mu);
        return result.has_value();
    }));
    std::lock_guard lock(mu);
    EXPECT_TRUE(offMain) << "nothing went to the main loop";
    ASSERT_TRUE(result->ok());
    EXPECT_EQ(result->response->statusCode, 206);
    ASSERT_FALSE(progress.empty());
    EXPECT_GE(progress.front().first, 150'000) << "a range counts from where it starts in the resource";
    // The expected size is that of the whole resource, 200000, and not the 50000 of this answer,
    // so received and expected are on the same scale when a download resumes.
    for (const auto& [received, expected] : progress) EXPECT_EQ(expected, 200'000);
}

TEST_F(HttpClientTest, TheRequestOperationEndsInExactlyOneBlock) {
    server.answer("/good", Answer::json("[]"));
    server.answer("/bad", Answer::withStatus(503));
    struct Count {
        int success = 0, failure = 0;
        std::string body;
        base::ErrorPtr error;
    };
    auto run = [&](const std::string& path) {
        auto c = std::make_shared<Count>();
        auto op = net::HttpRequestOperation::start(
            net::HttpRequest(server.url(path)),
            [c](const std::string& body) {
                ++c->success;
                c->body = body;
            },
            [c](const base::ErrorPtr& e) {
                ++c->failure;
                c->error = e;
            });
        // Starting returns before either block has run, so a caller can store the operation before
        // it is told of an end.
        EXPECT_FALSE(op->isFinished());
        // Waits for the finished state and for a block, so the order in which the two come does
        // not matter here.
        EXPECT_TRUE(runUntil([&] { return op->isFinished() && c->success + c->failure > 0; }));
        return c;
    };
    auto good = run("/good");
    auto bad = run("/bad");
    // A second block, or the other one, would have run by the end of this barrier.
    drainWithBarrier();
    EXPECT_EQ(good->success, 1);
    EXPECT_EQ(good->failure, 0);
    EXPECT_EQ(good->body, "[]");
    EXPECT_EQ(bad->success, 0);
    EXPECT_EQ(bad->failure, 1);
    EXPECT_EQ(net::HttpError::statusCode(bad->error), 503);
}

TEST_F(HttpClientTest, AnswersReadIntoMemoryHaveADefaultSizeLimitThatCallersMayRaiseAndFilesDoNotHave) {
    // One MiB above the default limit, enough to be refused by default and accepted once the limit
    // is raised.
    static constexpr std::size_t over = net::HttpRequest::kDefaultMaxBodyBytes + 1024 * 1024;
    RawTcpServer claims([](RawTcpServer::Connection& c) {
        c.readRequestHead();
        // Claims 10 GB and would go on sending for as long as anyone reads.
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 10737418240\r\n\r\n")) return;
        const std::string piece(64 * 1024, 'y');
        // The loop has no end of its own: it stops when sending fails, which happens once the
        // client gives up and closes the connection.
        while (c.send(piece)) {
        }
    });
    RawTcpServer streams([](RawTcpServer::Connection& c) { streamBody(c, over); });

    auto claimed = sendAndWait(net::HttpRequest(claims.url("/huge")));
    EXPECT_TRUE(net::HttpError::isTransferError(claimed->result.error, net::HttpError::ResourceTooLarge))
        << claimed->result.error->description();
    // This answer carries no length, so unlike the one before it can be refused only by counting
    // the bytes as they arrive.
    auto streamed = sendAndWait(net::HttpRequest(streams.url("/stream")));
    EXPECT_TRUE(net::HttpError::isTransferError(streamed->result.error, net::HttpError::ResourceTooLarge))
        << streamed->result.error->description();

    net::HttpRequest raised(streams.url("/stream"));
    // The same stream with twice its size allowed arrives whole, which shows that it was the limit
    // that stopped it before.
    raised.maxBodyBytes = 2 * over;
    auto allowed = sendAndWait(raised);
    ASSERT_TRUE(allowed->result.ok()) << allowed->result.error->description();
    EXPECT_EQ(allowed->result.response->body.size(), over);

    net::HttpRequest download(streams.url("/stream"));
    // The limit on the request is left at its default here. It guards memory, and with a
    // destination the body does not collect there.
    download.destinationPath = base::FileSystem::join(home(), "large.bin");
    auto downloaded = sendAndWait(download);
    ASSERT_TRUE(downloaded->result.ok()) << downloaded->result.error->description();
    EXPECT_EQ(base::FileSystem::fileSize(download.destinationPath), static_cast<long long>(over));
}

TEST_F(HttpClientTest, AnAnswerReadIntoMemoryMustEndByItsDeadlineHoweverSteadilyItTrickles) {
    // One byte every 50 ms: never idle for the timeout, done after a second.
    Answer trickle = Answer::text(std::string(20, 't'));
    trickle.chunkSize = 1;
    trickle.chunkDelay = 0.05;
    server.answer("/trickle", trickle);

    net::HttpRequest inMemory(server.url("/trickle"));
    // The timeout is longer than the deadline and never reached between two bytes, so the cut can
    // come only from the deadline, after roughly 6 of the 20 bytes.
    inMemory.timeout = 0.4;
    inMemory.deadline = 0.3;
    // A copy taken after both limits were set, so the deadline has to be lifted again for the
    // file.
    net::HttpRequest toFile = inMemory;
    toFile.deadline = 0;  // files have none unless asked for
    toFile.destinationPath = base::FileSystem::join(home(), "trickle.txt");
    auto cut = send(inMemory);
    auto whole = send(toFile);
    ASSERT_TRUE(runUntil([&] { return cut->deliveries && whole->deliveries; }));

    ASSERT_TRUE(net::HttpError::isTransferError(cut->result.error, net::HttpError::TimedOut));
    // The error code is the same as for an idle connection. Only the description tells the two
    // apart, so its wording is part of what is checked.
    EXPECT_NE(cut->result.error->description().find("in all"), std::string::npos)
        << cut->result.error->description();
    ASSERT_TRUE(whole->result.ok()) << whole->result.error->description();
    EXPECT_EQ(base::FileSystem::readFile(toFile.destinationPath), std::string(20, 't'));
}

TEST_F(HttpClientTest, AnOversizedHeaderHasAnErrorOfItsOwn) {
    // A single header line of 1 MiB, followed by a body that would be perfectly good.
    RawTcpServer longLine([](RawTcpServer::Connection& c) {
        c.readRequestHead();
        c.send("HTTP/1.1 200 OK\r\nX-Long: " + std::string(1024 * 1024, 'h') + "\r\nContent-Length: 2\r\n\r\nok");
    });
    RawTcpServer manyLines([](RawTcpServer::Connection& c) {
        c.readRequestHead();
        std::string header = "HTTP/1.1 200 OK\r\n";
        // No line here reaches 100 bytes, but 4000 of them make about 379 KB, so the header has to
        // be limited as a whole and not just line by line.
        for (int i = 0; i < 4000; ++i) header += "X-Line-" + std::to_string(i) + ": " + std::string(80, 'm') + "\r\n";
        c.send(header + "Content-Length: 2\r\n\r\nok");
    });
    // Inside this loop the name server hides the fixture's server of the same name.
    for (const auto* server : {&longLine, &manyLines}) {
        auto outcome = sendAndWait(net::HttpRequest(server->url("/")));
        ASSERT_FALSE(outcome->result.ok());
        EXPECT_TRUE(net::HttpError::isTransferError(outcome->result.error, net::HttpError::HeaderTooLarge))
            << outcome->result.error->code() << " " << outcome->result.error->description();
        EXPECT_NE(outcome->result.error->description().find("header too large"), std::string::npos);
    }
}

}  // namespace

// Answers as servers write them, each on a connection of its own: read by
// their own framing, and broken ones failing with their error.
TEST_F(HttpClientTest, AnswersAreReadByTheirFramingAndBrokenOnesFail) {
    struct Case {
        const char* name;
        std::string answer;
        std::optional<std::string> body;  // none: the transfer fails with the code
        net::HttpError::Code code = net::HttpError::Unknown;
    };
    // In the first row the sizes 5 and 6 frame hello and the word with its leading space, while
    // the extension and the trailer stay out of the body. Broken framing gives two kinds of error:
    // an answer that stops early or loses its chunks counts as a lost connection, and one that
    // cannot be understood from its header, by its protocol or its length, as unknown.
    const std::vector<Case> cases = {
        {"chunks with an extension and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5;part=1\r\nhello\r\n6\r\n world\r\n0\r\nX-Sum: 1\r\n\r\n",
         "hello world"},
        {"an interim answer first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok"},
        {"HTTP/1.0 ended by closing", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\nbye", "bye"},
        {"a header line folded", "HTTP/1.1 200 OK\r\nX-Long: a\r\n b\r\nContent-Length: 1\r\n\r\nf", "f"},
        {"chunks cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", std::nullopt,
         net::HttpError::NetworkConnectionLost},
        {"a chunk size that is no number", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", std::nullopt,
         net::HttpError::NetworkConnectionLost},
        {"a header cut off", "HTTP/1.1 200 OK\r\nContent-", std::nullopt, net::HttpError::NetworkConnectionLost},
        {"closed without a word", "", std::nullopt, net::HttpError::NetworkConnectionLost},
        {"not HTTP", "SSH-2.0-server\r\n\r\n", std::nullopt, net::HttpError::Unknown},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\nok", std::nullopt,
         net::HttpError::Unknown},
        {"a length that is no number", "HTTP/1.1 200 OK\r\nContent-Length: -2\r\n\r\nok", std::nullopt,
         net::HttpError::Unknown},
    };
    radio::test::forEachRow(cases, [&](const Case& c) {
        // A new server for each row, so no connection left over from the row before can be used
        // again. Returning from the handler closes the connection, which is what ends the bodies
        // without a length and the answers that are cut off.
        RawTcpServer raw([&](RawTcpServer::Connection& connection) {
            connection.readRequestHead();
            connection.send(c.answer);
        });
        auto outcome = sendAndWait(net::HttpRequest(raw.url("/answer")));
        if (c.body) {
            ASSERT_TRUE(outcome->result.ok()) << c.name << ": " << outcome->result.error->description();
            EXPECT_EQ(outcome->result.response->body, *c.body) << c.name;
            EXPECT_EQ(outcome->result.response->statusCode, 200) << c.name;
        } else {
            ASSERT_FALSE(outcome->result.ok()) << c.name;
            EXPECT_EQ(outcome->result.error->code(), c.code) << c.name << ": " << outcome->result.error->description();
        }
    });
}

// A connection that served a whole answer serves the next request to the
// same server; one the server let go is replaced without a word.
TEST_F(HttpClientTest, AConnectionIsKeptForTheNextRequestAndReplacedWhenTheServerLetItGo) {
    // Counted by the handler and read by the test, hence atomic. It counts connections, not
    // requests.
    std::atomic<int> connections{0};
    RawTcpServer raw([&](RawTcpServer::Connection& connection) {
        const int number = ++connections;
        for (int served = 0;; ++served) {
            const std::string head = connection.readRequestHead();
            // An empty head means the client has closed the connection.
            if (head.empty()) return;
            // The third request has been read by now, and the connection closes without a word of
            // answer. The client has to send it again on a new connection, where it is the first
            // one served: connection 2 answer 0.
            if (number == 1 && served == 2) return;  // the third request finds the first connection gone
            if (head.rfind("HEAD ", 0) == 0) {
                // The answer to HEAD names a length of 100 and sends no body. A client that waited
                // for those bytes would hang, or take the next answer for them.
                connection.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
                continue;
            }
            const std::string body = "connection " + std::to_string(number) + " answer " + std::to_string(served);
            connection.send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        }
    });
    auto first = sendAndWait(net::HttpRequest(raw.url("/a")));
    ASSERT_TRUE(first->result.ok()) << first->result.error->description();
    EXPECT_EQ(first->result.response->body, "connection 1 answer 0");
    net::HttpRequest head(raw.url("/a"));
    head.method = "HEAD";
    auto second = sendAndWait(head);
    ASSERT_TRUE(second->result.ok()) << second->result.error->description();
    EXPECT_EQ(second->result.response->body, "");
    EXPECT_EQ(second->result.response->expectedContentLength(), 100);
    // Two requests and still one connection, so the length without a body did not cost the client
    // its connection.
    EXPECT_EQ(connections, 1);
    auto third = sendAndWait(net::HttpRequest(raw.url("/a")));
    ASSERT_TRUE(third->result.ok()) << third->result.error->description();
    EXPECT_EQ(third->result.response->body, "connection 2 answer 0");
    EXPECT_EQ(connections, 2);
}

TEST_F(HttpClientTest, RedirectsAreFollowedASeeOtherAfterAPostIsAGetAndALoopEnds) {
    Answer moved = Answer::withStatus(302);
    // Relative, and with a query: resolved against /dir/moved it becomes /dir/target?from=moved,
    // the address that the response then reports as its own.
    moved.headers = {{"Location", "target?from=moved"}};
    server.answer("/dir/moved", moved);
    server.answer("/dir/target", Answer::text("arrived"));
    Answer seeOther = Answer::withStatus(303);
    seeOther.headers = {{"Location", "/dir/target"}};
    server.answer("/form", seeOther);
    Answer loop = Answer::withStatus(307);
    // Leads back to itself, so only a limit on the number of redirects can end it.
    loop.headers = {{"Location", "/loop"}};
    server.answer("/loop", loop);
    Answer elsewhere = Answer::withStatus(301);
    // A redirect may not lead out of the schemes the client supports. It is refused with the same
    // error as a request made for such an address directly.
    elsewhere.headers = {{"Location", "ftp://127.0.0.1/file"}};
    server.answer("/elsewhere", elsewhere);

    auto followed = sendAndWait(net::HttpRequest(server.url("/dir/moved")));
    ASSERT_TRUE(followed->result.ok()) << followed->result.error->description();
    EXPECT_EQ(followed->result.response->body, "arrived");
    EXPECT_EQ(followed->result.response->url, server.url("/dir/target?from=moved"));

    net::HttpRequest post(server.url("/form"));
    post.method = "POST";
    post.body = "name=value";
    auto posted = sendAndWait(post);
    ASSERT_TRUE(posted->result.ok()) << posted->result.error->description();
    ASSERT_EQ(server.requestsFor("/form").size(), 1u);
    EXPECT_EQ(server.requestsFor("/form")[0].body, "name=value");
    // The target has been asked before, by the first redirect, so the last request is the one that
    // followed the form. The method has changed and the body has been dropped.
    EXPECT_EQ(server.requestsFor("/dir/target").back().method, "GET");
    EXPECT_EQ(server.requestsFor("/dir/target").back().body, "");

    auto looped = sendAndWait(net::HttpRequest(server.url("/loop")));
    EXPECT_TRUE(net::HttpError::isTransferError(looped->result.error, net::HttpError::TooManyRedirects));
    EXPECT_EQ(server.requestsFor("/loop").size(), 11u);  // the request and ten redirects

    auto refused = sendAndWait(net::HttpRequest(server.url("/elsewhere")));
    EXPECT_TRUE(net::HttpError::isTransferError(refused->result.error, net::HttpError::UnsupportedURL));
}

// The one test of this process that makes secure connections: the
// authorities it trusts are read when the first one is made.
TEST_F(HttpClientTest, ASecureConnectionNeedsATrustedCertificateForItsHost) {
    radio::test::TlsTestServer trusted({"localhost", "127.0.0.1"}, "secret");
    radio::test::TlsTestServer otherName({"elsewhere.invalid"}, "other");
    // The three servers differ in one point at a time. The first has the right names and is listed
    // as an authority, the second is listed but bears another name, and this one has the right
    // names but is not listed.
    radio::test::TlsTestServer unknown({"localhost", "127.0.0.1"}, "unknown");
    const std::string authorities = base::FileSystem::join(home(), "authorities.pem");
    ASSERT_TRUE(base::FileSystem::writeFileAtomically(authorities, trusted.certificatePEM() + otherName.certificatePEM()));
    ::setenv("SSL_CERT_FILE", authorities.c_str(), 1);

    // The same server is reached by address and by name, and its certificate has to cover both.
    for (const char* host : {"127.0.0.1", "localhost"}) {
        auto outcome = sendAndWait(net::HttpRequest(trusted.url(host, "/data")));
        ASSERT_TRUE(outcome->result.ok()) << host << ": " << outcome->result.error->description();
        EXPECT_EQ(outcome->result.response->body, "secret") << host;
    }
    struct Case {
        const char* name;
        std::string url;
    };
    radio::test::forEachRow(std::vector<Case>{{"a certificate for another host", otherName.url("127.0.0.1", "/data")},
                                              {"a certificate nobody vouches for", unknown.url("localhost", "/data")}},
                            [&](const Case& c) {
                                auto outcome = sendAndWait(net::HttpRequest(c.url));
                                ASSERT_FALSE(outcome->result.ok()) << c.name;
                                EXPECT_EQ(outcome->result.error->code(), net::HttpError::ServerCertificateUntrusted)
                                    << c.name << ": " << outcome->result.error->description();
                            });
    EXPECT_EQ(trusted.requestCount(), 2u);
    // Neither refused server received a request: the certificate is judged before anything of the
    // request is sent.
    EXPECT_EQ(otherName.requestCount() + unknown.requestCount(), 0u);
    ::unsetenv("SSL_CERT_FILE");
}

namespace {

// Whoever waits until no completion is owed finds every one run.
TEST_F(HttpClientTest, OnceNoCompletionIsOwedEveryOneHasRun) {
    server.answer("/ok", Answer::text("ok"));
    server.answer("/missing", Answer::withStatus(404));
    Answer late = Answer::text("late");
    late.delay = 0.2;
    server.answer("/late", late);
    // Repeated because the outcome depends on how the worker and the main loop happen to
    // interleave; a count that fell too early might show in only a few rounds.
    for (int round = 0; round < 20; ++round) {
        int completions = 0;
        auto a = net::HttpClient::shared()->send(net::HttpRequest(server.url("/ok")),
                                                 [&](const net::HttpResult&) { ++completions; });
        auto b = net::HttpClient::shared()->send(net::HttpRequest(server.url("/missing")),
                                                 [&](const net::HttpResult&) { ++completions; });
        // A transfer is owed from the moment it is sent. The loop has not run since, so both still
        // count even if the worker has finished them.
        EXPECT_EQ(net::HttpClient::shared()->undeliveredTransferCount(), 2u);
        // The count may reach zero only after the completions have run. If it fell when they were
        // merely posted or about to run, this wait could end with fewer than two, and their
        // counter would be gone by the next round.
        ASSERT_TRUE(runUntil([] { return net::HttpClient::shared()->undeliveredTransferCount() == 0; }));
        EXPECT_EQ(completions, 2) << round;
    }
    // A cancelled transfer owes nothing once the worker has let it go.
    auto cancelled = net::HttpClient::shared()->send(net::HttpRequest(server.url("/late")), [](const net::HttpResult&) {
        ADD_FAILURE() << "a cancelled transfer delivers nothing";
    });
    // The answer is held back for 0.2 s, so the transfer is cancelled while still under way.
    // Waiting for zero must then end as well, without a completion having run.
    cancelled.cancel();
    ASSERT_TRUE(runUntil([] { return net::HttpClient::shared()->undeliveredTransferCount() == 0; }));
}

}  // namespace
