/*
 * Sends GET requests through the typed client to a test server and checks that each body arrives
 * as a decoded record or as an error value. The fixture's get() starts a request whose callback
 * fills a shared Outcome, and getAndWait() runs the loop until that callback has been called. The
 * record's own decode() decides which fields must be present, so its rules also determine which
 * bodies count as failures.
 */
#include "net/HttpError.h"
#include "net/TypedHttpClient.h"

#include "base/JsonDecoder.h"
#include "base/RunLoop.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"
#include "support/TableRows.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

using radio::test::TestHttpServer;
using Answer = TestHttpServer::Answer;

// A small record: one required field by key path, one optional field.
struct Greeting {
    std::string text;
    std::optional<std::int64_t> count;

    static base::Decoded<Greeting> decode(base::JsonDecoder& json) {
        Greeting greeting;
        // A failure here does not return early; finish() turns it into the error. With "text" set
        // to 5 the result is a mistypedField error that names "greeting.text".
        json.require("greeting.text", greeting.text);
        json.optional("count", greeting.count);
        return json.finish(std::move(greeting));
    }
};

class TypedHttpClientTest : public radio::test::RadioTest {
protected:
    struct Outcome {
        int deliveries = 0;
        bool onMainThread = true;
        // Empty until the callback has run, so a test must wait for a delivery before
        // dereferencing it.
        std::optional<net::TypedResult<Greeting>> result;
    };

    // Returns at once. A caller that wants to cancel passes a task to be filled in; the others
    // leave it null.
    std::shared_ptr<Outcome> get(const std::string& path, net::HttpTask* task = nullptr) {
        auto outcome = std::make_shared<Outcome>();
        auto t = net::TypedHttpClient::get<Greeting>(server.url(path), [outcome](const net::TypedResult<Greeting>& r) {
            ++outcome->deliveries;
            outcome->onMainThread = outcome->onMainThread && base::RunLoop::isMainThread();
            outcome->result = r;
        });
        if (task) *task = t;
        return outcome;
    }

    std::shared_ptr<Outcome> getAndWait(const std::string& path) {
        auto outcome = get(path);
        EXPECT_TRUE(runUntil([&] { return outcome->deliveries > 0; }));
        return outcome;
    }

    TestHttpServer server;
};

TEST_F(TypedHttpClientTest, DecodesTheBodyOfAGetWithNoHeaderOfItsOwn) {
    // The count is deliberately a string, to show that a mistyped optional field does not fail the
    // record.
    server.answer("/greeting", Answer::json(R"({"greeting": {"text": "hei"}, "count": "many"})"));

    auto outcome = getAndWait("/greeting");

    ASSERT_TRUE(outcome->result->record.ok()) << outcome->result->record.error()->description();
    EXPECT_EQ(outcome->result->record->text, "hei");
    EXPECT_FALSE(outcome->result->record->count);  // optional, and not a number: left empty
    EXPECT_EQ(outcome->result->response->statusCode, 200);
    EXPECT_TRUE(outcome->onMainThread);
    auto seen = server.requestsFor("/greeting");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_FALSE(seen[0].header("User-Agent"));
}

TEST_F(TypedHttpClientTest, EveryFailureIsAnErrorValue) {
    std::string closedPort;
    {
        // The server lives only for this block. Its address is copied out first, and afterwards
        // nothing listens there, so a connection is refused.
        TestHttpServer gone;
        closedPort = gone.url("/greeting");
    }
    // An error page that would decode as the record is still a failure.
    server.answer("/error-page", Answer::json(R"({"greeting": {"text": "oops"}})", 503));
    server.answer("/array", Answer::json("[]"));
    server.answer("/not-json", Answer::text("<html>"));
    server.answer("/empty", Answer::json(""));
    server.answer("/no-text", Answer::json(R"({"greeting": {"text": 5}})"));

    struct Case {
        const char* path;
        std::string domain;
        long code;
        std::string field;  // the field a decoding error names
    };
    // The domain shows how far a body got. "<html>" and the empty body cannot be read as JSON;
    // "[]" can, but is not an object, so the decoder rejects it. No answer is set for "/unknown",
    // and the server replies 404.
    std::vector<Case> cases = {
        {"/error-page", net::HttpError::kStatusErrorDomain, 503, ""},
        {"/array", base::JsonDecoder::kErrorDomain, base::JsonDecoder::notAnObject, ""},
        {"/not-json", base::Error::kReadingErrorDomain, base::Error::kUnreadableDataCode, ""},
        {"/empty", base::Error::kReadingErrorDomain, base::Error::kUnreadableDataCode, ""},
        {"/no-text", base::JsonDecoder::kErrorDomain, base::JsonDecoder::mistypedField, "greeting.text"},
        {"/unknown", net::HttpError::kStatusErrorDomain, 404, ""},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        auto outcome = getAndWait(c.path);
        // A fatal failure leaves just this lambda, before the result is used.
        ASSERT_EQ(outcome->deliveries, 1) << c.path;
        const auto& error = outcome->result->record.error();
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->domain(), c.domain) << c.path;
        EXPECT_EQ(error->code(), c.code) << c.path;
        EXPECT_EQ(error->userInfo()["field"].stringValue(), c.field) << c.path;
    });

    auto outcome = std::make_shared<Outcome>();
    // Called directly because the fixture's get() would put the running server's address in front
    // of the path.
    net::TypedHttpClient::get<Greeting>(closedPort,
                                        [outcome](const net::TypedResult<Greeting>& r) {
                                            ++outcome->deliveries;
                                            outcome->result = r;
                                        });
    ASSERT_TRUE(runUntil([&] { return outcome->deliveries > 0; }));
    EXPECT_TRUE(net::HttpError::isTransferError(outcome->result->record.error(), net::HttpError::CannotConnectToHost));
    // A failed connection brings no reply, so there is an error but no response beside it.
    EXPECT_FALSE(outcome->result->response);
}

TEST_F(TypedHttpClientTest, ACancelledRequestDeliversNothingAndEndsItsTransfer) {
    Answer late = Answer::json(R"({"greeting": {"text": "late"}})");
    late.delay = 0.2;
    server.answer("/late", late);

    net::HttpTask task;
    auto outcome = get("/late", &task);
    // Cancelling only after the server has seen the request ensures that a running transfer is
    // ended, not one that was never sent.
    ASSERT_TRUE(runUntil([&] { return !server.requestsFor("/late").empty(); }));
    task.cancel();
    // The test waits for the count to reach zero and does not expect it the moment cancel()
    // returns.
    ASSERT_TRUE(runUntil([] { return net::HttpClient::shared()->activeTransferCount() == 0; }));

    // Answers arrive in order: once a later one is in, the late one would have been too.
    Answer after = Answer::json(R"({"greeting": {"text": "after"}})");
    // Asked for later and delayed 0.3 s against 0.2 s, so this answer is due after the cancelled
    // one would have been.
    after.delay = 0.3;
    server.answer("/after", after);
    auto barrier = getAndWait("/after");
    EXPECT_TRUE(barrier->result->record.ok());
    EXPECT_EQ(outcome->deliveries, 0);
}

}  // namespace
