/*
 * Drives a transfer session against a local HTTP server and checks what its delegate hears, what
 * it leaves on disk and which requests it sends. The delegate callbacks come on worker threads,
 * where the recorder copies each ending under a lock and wakes the main loop, on which the tests
 * wait with runUntil. Progress arrives on the main loop instead. The fixture points TMPDIR into
 * the test's home before it creates the session, so the session's temporary files can be listed.
 * Server answers are slowed, cut, held or stalled to catch a transfer in a chosen state.
 */
#include "transfer/Session.h"

#include "net/HttpError.h"

#include "base/FileSystem.h"
#include "base/RunLoop.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"
#include "support/TestHttpServer.h"

#include <cstdlib>
#include <mutex>

namespace {

using radio::test::TestHttpServer;
using Answer = TestHttpServer::Answer;
using State = transfer::Session::State;

// Bytes that differ all along, so that a piece in the wrong place shows.
std::string bodyOf(std::size_t size) {
    std::string out(size, '\0');
    unsigned x = 12345;
    for (auto& c : out) {
        // Unsigned arithmetic wraps, which is what this generator relies on. The byte comes from
        // bits 16 to 23 because the low bits of such a sequence repeat after short cycles. The
        // seed is fixed, so a given size yields the same bytes on each run.
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return out;
}

// What the delegate heard, on which thread, and what the file held then.
class Recorder : public transfer::SessionDelegate {
public:
    // One shape serves both callbacks: a finish fills bytes and path and leaves error null, while
    // a failure fills error and statusCode and leaves both strings empty.
    struct Ending {
        std::string identifier;
        bool finished = false;
        std::string bytes;
        std::string path;
        bool onMainThread = true;
        base::ErrorPtr error;
        long statusCode = 0;
    };

    void transferDidFinish(const std::string& identifier, const std::string& temporaryPath) override {
        // The file has to be read inside the callback, because the session removes it afterwards.
        // A file that is missing already shows up as the text <no file> and so fails the
        // comparison of bodies.
        Ending e{identifier, true, base::FileSystem::readFile(temporaryPath).value_or("<no file>"), temporaryPath,
                 base::RunLoop::isMainThread(), nullptr, 0};
        add(std::move(e));
    }
    void transferDidFail(const std::string& identifier, const base::ErrorPtr& error, long statusCode) override {
        Ending e{identifier, false, "", "", base::RunLoop::isMainThread(), error, statusCode};
        add(std::move(e));
    }

    std::vector<Ending> endings() const {
        // Hands out a copy, so a test can walk through the endings while a worker adds another.
        std::lock_guard lock(mu_);
        return endings_;
    }
    std::size_t count() const { return endings().size(); }

private:
    // The lock is released before the wake, so the main loop can call count() at once without
    // waiting for this thread.
    void add(Ending e) {
        {
            std::lock_guard lock(mu_);
            endings_.push_back(std::move(e));
        }
        base::RunLoop::main().wake();
    }
    // Guards endings_, which workers write and the main thread reads; mutable so that the const
    // readers can lock it.
    mutable std::mutex mu_;
    std::vector<Ending> endings_;
};

class SessionTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // The session's temporary folder lies where the test can look.
        const char* before = std::getenv("TMPDIR");
        // Copied into a string, because the pointer from getenv may no longer be valid after the
        // setenv below. An empty optional records that the variable was not set at all, which
        // TearDown restores with unsetenv.
        savedTmp_ = before ? std::optional<std::string>(before) : std::nullopt;
        temporary_ = base::FileSystem::join(home(), "tmp");
        base::FileSystem::createDirectories(temporary_);
        setenv("TMPDIR", temporary_.c_str(), 1);
        recorder_ = std::make_shared<Recorder>();
        // Comes after TMPDIR is set, so that the session's folder lands in temporary_. The 5 is
        // the number of transfers that may run at once.
        session_ = std::make_unique<transfer::Session>(recorder_, 5);
    }
    void TearDown() override {
        // The session goes first, while its temporary folder and the test's home still exist.
        session_.reset();
        if (savedTmp_) setenv("TMPDIR", savedTmp_->c_str(), 1);
        else unsetenv("TMPDIR");
        RadioTest::TearDown();
    }

    // Every fraction the transfer's progress tells the main loop.
    std::shared_ptr<std::vector<double>> follow(const std::string& identifier) {
        // Shared with the subscription, which may outlive this call and even the caller's own
        // copy.
        auto seen = std::make_shared<std::vector<double>>();
        auto progress = session_->progress(identifier);
        // An ASSERT cannot be used in a function that returns a value, hence the check followed by
        // the if. Call this after start(), since an identifier without a transfer has no progress.
        EXPECT_TRUE(progress);
        if (progress) progress->nativeProgress()->fractionCompletedValues().subscribe([seen](double f) {
            EXPECT_TRUE(base::RunLoop::isMainThread());
            seen->push_back(f);
        });
        return seen;
    }
    // Counts all endings since SetUp, so a test with several transfers passes the running total
    // and not the number of new ones.
    bool waitForEndings(std::size_t n, double seconds = 10) {
        return runUntil([&] { return recorder_->count() >= n; }, seconds);
    }
    // The files of every session, left in the temporary folder.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        // Goes two levels deep: a folder in temporary_, then the files in it. An empty session
        // folder therefore counts as nothing left over.
        for (const auto& folder : base::FileSystem::contentsOfDirectory(temporary_))
            for (const auto& name : base::FileSystem::contentsOfDirectory(base::FileSystem::join(temporary_, folder)))
                out.push_back(folder + "/" + name);
        return out;
    }

    TestHttpServer server;
    std::string temporary_;
    std::optional<std::string> savedTmp_;
    std::shared_ptr<Recorder> recorder_;
    std::unique_ptr<transfer::Session> session_;
};

TEST_F(SessionTest, AWholeBodyReachesTheDelegateOnAWorkerAndItsFileGoesAfterwards) {
    const std::string body = bodyOf(300'000);
    server.answer("/episode.mp3", Answer::text(body, "audio/mpeg"));
    ASSERT_TRUE(session_->start("ep1", server.url("/episode.mp3")));
    auto seen = follow("ep1");
    EXPECT_TRUE(session_->isTransferring("ep1"));

    ASSERT_TRUE(waitForEndings(1));
    auto ending = recorder_->endings().front();
    EXPECT_TRUE(ending.finished);
    EXPECT_EQ(ending.identifier, "ep1");
    EXPECT_FALSE(ending.onMainThread);
    // Compared inside EXPECT_TRUE so that a mismatch does not print 300,000 bytes of binary data.
    EXPECT_TRUE(ending.bytes == body) << "the temporary file holds the body";
    // The delegate hears of the ending before the session lets go of the transfer, so the file
    // checks must wait for this.
    ASSERT_TRUE(runUntil([&] { return !session_->isTransferring("ep1"); }));
    EXPECT_FALSE(base::FileSystem::exists(ending.path));
    EXPECT_TRUE(leftovers().empty());
    ASSERT_FALSE(seen->empty());
    EXPECT_EQ(seen->back(), 1.0);
    EXPECT_TRUE(std::is_sorted(seen->begin(), seen->end()));
}

TEST_F(SessionTest, SuspendKeepsTheBytesAndResumeAsksForTheRest) {
    const std::string body = bodyOf(200'000);
    Answer slow = Answer::text(body, "audio/mpeg");
    // The body makes 25 chunks of at most 8,192 bytes, so the pauses stretch it to about half a
    // second. The 0.1 mark is passed with the third chunk (24,576 of 200,000 bytes), which leaves
    // most of the body to come when the transfer is suspended.
    slow.chunkSize = 8 * 1024;
    slow.chunkDelay = 0.02;
    server.answer("/slow.mp3", slow);
    ASSERT_TRUE(session_->start("ep2", server.url("/slow.mp3")));
    auto seen = follow("ep2");
    ASSERT_TRUE(runUntil([&] { return !seen->empty() && seen->back() > 0.1; }));

    ASSERT_TRUE(session_->suspend("ep2"));
    EXPECT_EQ(session_->state("ep2"), State::Suspended);
    EXPECT_EQ(session_->count(State::Running), 0u);
    EXPECT_TRUE(session_->isTransferring("ep2")) << "a suspended transfer is still the session's";
    ASSERT_TRUE(session_->resume("ep2"));
    ASSERT_TRUE(waitForEndings(1));

    auto ending = recorder_->endings().front();
    ASSERT_TRUE(ending.finished);
    EXPECT_TRUE(ending.bytes == body) << "got " << ending.bytes.size() << " bytes";
    auto requests = server.requestsFor("/slow.mp3");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].header("Range"));
    const auto range = requests[1].header("Range").value_or("");
    EXPECT_EQ(range.rfind("bytes=", 0), 0u) << range;
    // Skips the six characters of "bytes=" and reads up to the dash. An offset above 0 means that
    // the bytes received before the pause were kept.
    EXPECT_GT(std::atoll(range.c_str() + 6), 0);
    EXPECT_TRUE(std::is_sorted(seen->begin(), seen->end())) << "the resumed part counts from where it stood";
}

TEST_F(SessionTest, AServerThatIgnoresTheRangeSendsTheWholeBodyAgainInItsPlace) {
    const std::string body = bodyOf(150'000);
    server.answer("/whole.mp3", [&](const TestHttpServer::Request& r) {
        Answer a = Answer::text(body, "audio/mpeg");
        // Only the resuming request carries a Range header, so the first answer is the slow one
        // that can be suspended and the second is the full body.
        if (r.header("Range")) {
            a.chunked = true;  // 200 and the whole body, of no announced length
        } else {
            a.chunkSize = 8 * 1024;
            a.chunkDelay = 0.02;
        }
        return a;
    });
    ASSERT_TRUE(session_->start("ep3", server.url("/whole.mp3")));
    // Held from the start, so it can still be read once the transfer has ended.
    auto progress = session_->progress("ep3")->nativeProgress();
    auto seen = follow("ep3");
    ASSERT_TRUE(runUntil([&] { return !seen->empty() && seen->back() > 0.1; }));
    ASSERT_TRUE(session_->suspend("ep3"));
    ASSERT_TRUE(session_->resume("ep3"));
    ASSERT_TRUE(waitForEndings(1));
    auto ending = recorder_->endings().front();
    ASSERT_TRUE(ending.finished);
    // Appending the second answer to the kept part would give too much: with 24,576 bytes kept,
    // 174,576 instead of 150,000.
    EXPECT_TRUE(ending.bytes == body) << "got " << ending.bytes.size() << " bytes";
    EXPECT_EQ(server.requestsFor("/whole.mp3").size(), 2u);
    EXPECT_EQ(progress->totalUnitCount(), -1) << "the last answer told no length";
}

TEST_F(SessionTest, AConnectionLostMidBodyIsResumedWithARangeRequest) {
    const std::string body = bodyOf(120'000);
    server.answer("/cut.mp3", [&](const TestHttpServer::Request& r) {
        Answer a = Answer::text(body, "audio/mpeg");
        // The first answer breaks off and the one to the Range request is complete. The test calls
        // neither suspend nor resume, so the session has to ask again by itself.
        if (!r.header("Range")) a.truncateAfter = 50'000;
        return a;
    });
    ASSERT_TRUE(session_->start("ep4", server.url("/cut.mp3")));
    ASSERT_TRUE(waitForEndings(1));
    auto ending = recorder_->endings().front();
    ASSERT_TRUE(ending.finished);
    EXPECT_TRUE(ending.bytes == body);
    auto requests = server.requestsFor("/cut.mp3");
    ASSERT_EQ(requests.size(), 2u);
    // Offsets count from 0, so with bytes 0 to 49,999 received the first one missing is 50000.
    EXPECT_EQ(requests[1].header("Range"), std::optional<std::string>("bytes=50000-"));
}

TEST_F(SessionTest, FailuresReachTheDelegateWithNothingLeftOnDisk) {
    struct Case {
        std::string name;
        Answer answer;
        long statusCode;
        long errorCode;
        std::size_t requests;
    };
    Answer cutEveryTime = Answer::text(bodyOf(80'000), "audio/mpeg");
    // The same cut applies to each request, with or without a Range header.
    cutEveryTime.truncateAfter = 30'000;
    radio::test::forEachRow(
        std::vector<Case>{
            {"refused", Answer::withStatus(503), 503, 503, 1},
            // The second try brings nothing more: it gives up.
            {"cut off every time", cutEveryTime, 0, net::HttpError::NetworkConnectionLost, 2},
        },
        [&](const Case& c) {
            // The request count gives each row a path of its own: /0.mp3 for the first and, after
            // its single request, /1.mp3 for the second. Requests can then be counted per row.
            const std::string path = "/" + std::to_string(server.requestCount()) + ".mp3";
            server.answer(path, c.answer);
            // The recorder keeps the endings of earlier rows, so the wait is for one more than
            // there were.
            const std::size_t before = recorder_->count();
            ASSERT_TRUE(session_->start(c.name, server.url(path)));
            ASSERT_TRUE(waitForEndings(before + 1));
            auto ending = recorder_->endings().back();
            EXPECT_FALSE(ending.finished);
            EXPECT_FALSE(ending.onMainThread);
            // A refusal has its HTTP status both here and as the error's code, while a lost
            // connection reports status 0 and its own error code.
            EXPECT_EQ(ending.statusCode, c.statusCode);
            ASSERT_TRUE(ending.error);
            EXPECT_EQ(ending.error->code(), c.errorCode) << ending.error->description();
            EXPECT_EQ(server.requestsFor(path).size(), c.requests);
            ASSERT_TRUE(runUntil([&] { return !session_->isTransferring(c.name); }));
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
        });
}

TEST_F(SessionTest, AtMostTheLimitRunAndTheOthersWaitTheirTurn) {
    Answer held = Answer::text("audio", "audio/mpeg");
    held.held = true;
    server.answerOthers([held](const TestHttpServer::Request&) { return held; });
    // One more than the limit: ep1 to ep5 reach the server and are held there, and ep6 has to wait
    // without sending a request.
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(session_->start("ep" + std::to_string(i), server.url("/ep" + std::to_string(i) + ".mp3")));
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 5; }));
    EXPECT_EQ(session_->count(State::Running), 5u);
    EXPECT_EQ(session_->count(State::Waiting), 1u);
    EXPECT_EQ(session_->state("ep6"), State::Waiting);
    EXPECT_TRUE(session_->isTransferring("ep6"));
    EXPECT_TRUE(session_->progress("ep6")) << "a waiting transfer has its progress already";

    // A suspended transfer gives its place to the one waiting.
    ASSERT_TRUE(session_->suspend("ep1"));
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 6; }));
    EXPECT_EQ(server.requests().back().path, "/ep6.mp3");
    EXPECT_EQ(session_->count(State::Running), 5u);
    EXPECT_EQ(session_->count(State::Waiting), 0u);

    server.releaseHeldAnswers();
    // These are ep2 to ep6. The suspended ep1 cannot end until it is resumed below, which brings
    // the sixth.
    ASSERT_TRUE(waitForEndings(5));
    ASSERT_TRUE(session_->resume("ep1"));
    ASSERT_TRUE(waitForEndings(6));
    for (const auto& e : recorder_->endings()) EXPECT_TRUE(e.finished && e.bytes == "audio") << e.identifier;
}

TEST_F(SessionTest, ACancelledTransferSaysNothingAndLeavesNothing) {
    Answer held = Answer::text(bodyOf(1000), "audio/mpeg");
    held.held = true;
    server.answer("/held.mp3", held);
    ASSERT_TRUE(session_->start("ep7", server.url("/held.mp3")));
    EXPECT_FALSE(session_->start("ep7", server.url("/held.mp3"))) << "one transfer per identifier";
    EXPECT_FALSE(session_->start("local", "file:///etc/passwd"));
    EXPECT_FALSE(session_->start("other", "ftp://127.0.0.1/x.mp3"));
    // Cancelling only after the request has arrived makes sure that a transfer in flight is
    // stopped, not one still about to begin.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));

    ASSERT_TRUE(session_->cancel("ep7"));
    EXPECT_FALSE(session_->isTransferring("ep7"));
    EXPECT_FALSE(session_->progress("ep7"));
    EXPECT_FALSE(session_->cancel("ep7"));
    // Lets the answer to the cancelled request go out late; it must not reach the delegate under
    // the identifier that is used again below.
    server.releaseHeldAnswers();
    // The same identifier may start again, and this one ends.
    server.answer("/again.mp3", Answer::text("again", "audio/mpeg"));
    ASSERT_TRUE(session_->start("ep7", server.url("/again.mp3")));
    ASSERT_TRUE(waitForEndings(1));
    EXPECT_EQ(recorder_->endings().front().bytes, "again") << "the cancelled one told nothing";

    // A session that goes takes its transfers along, without a word.
    Answer stalled = Answer::text("x", "audio/mpeg");
    stalled.stall = true;
    server.answer("/stalled.mp3", stalled);
    ASSERT_TRUE(session_->start("ep8", server.url("/stalled.mp3")));
    ASSERT_TRUE(runUntil([&] { return server.requestsFor("/stalled.mp3").size() == 1; }));
    session_.reset();
    // Runs what is still queued on the main loop, so that a late report would be counted. The one
    // ending recorded is that of the second ep7.
    base::RunLoop::main().runPending();
    EXPECT_EQ(recorder_->count(), 1u);
    EXPECT_TRUE(base::FileSystem::contentsOfDirectory(temporary_).empty()) << "its folder went with it";
}

}  // namespace
