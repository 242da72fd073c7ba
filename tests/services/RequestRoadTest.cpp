/*
 * Follows a JSON request through its three steps. APISupport composes the endpoint URL with its
 * query and key, NSUrlRequestFactory turns a URL into a GET request with a user agent, and
 * JsonHttpRequest sends it and calls success or failure, then finally. The first two are checked
 * mainly as plain values, the third through get(), which records the callbacks in a Calls object.
 */
#include "services/APISupport.h"
#include "services/JsonHttpRequest.h"
#include "services/NSUrlRequestFactory.h"

#include "core/RuntimeSettings.h"

#include "base/UserDefaults.h"
#include "net/HttpError.h"

#include "ServiceTestFixture.h"
#include "support/TableRows.h"

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;

class RequestRoadTest : public test::ServiceTest {
protected:
    // Returns once finally is the last callback recorded, so the outcome is complete when a test
    // looks at it. If the wait runs out, the test is marked as failed and the calls gathered so
    // far come back.
    std::shared_ptr<Calls> get(net::HttpRequest request) {
        auto calls = std::make_shared<Calls>();
        JsonHttpRequest::getDataUsingRequest(std::move(request), onSuccess(calls), onFailure(calls), onFinally(calls));
        EXPECT_TRUE(runUntil([&] { return !calls->order.empty() && calls->order.back() == "finally"; }));
        return calls;
    }
};

TEST_F(RequestRoadTest, EndpointURLsAlwaysCarryTheSettingsKey) {
    const std::string base = RuntimeSettings::SELECTED_SERVER_URL();
    ASSERT_EQ(base, server.baseURL());
    const std::string key = std::string("APIKey=") + kEscapedKey;

    // The order of a dictionary's entries in the query is not fixed, so both orders are accepted.
    std::string plugs =
        APISupport::constructAPIUrlForEndpoint("medium/radio/plugs", base::Dictionary{{"maxnumber", 10}});
    EXPECT_TRUE(plugs == base + "/medium/radio/plugs?maxnumber=10&" + key ||
                plugs == base + "/medium/radio/plugs?" + key + "&maxnumber=10")
        << plugs;
    EXPECT_EQ(APISupport::constructAPIUrlForEndpoint("/search"), base + "/search?" + key);
    EXPECT_EQ(APISupport::constructAPIUrlForEndpoint(""), base + "/?" + key);

    // The caller's own APIKey gives way to the key from the settings. The dictionary passed in
    // must not be changed by this: it still holds its two entries and the value "mine".
    base::Value given = base::Dictionary{{"APIKey", "mine"}, {"q", "rock & roll"}};
    std::string search = APISupport::constructAPIUrlForEndpoint("search", given);
    EXPECT_NE(search.find("q=rock%20%26%20roll"), std::string::npos) << search;
    EXPECT_NE(search.find(key), std::string::npos) << search;
    EXPECT_EQ(search.find("mine"), std::string::npos) << search;
    EXPECT_EQ(given["APIKey"], base::Value("mine"));
    EXPECT_EQ(given.size(), 2u);
}

TEST_F(RequestRoadTest, QueryTextsAndPathSegmentsAreEscapedByte_by_byte) {
    struct Case {
        base::Value dictionary;
        std::string query;
    };
    // Escaping works on UTF-8 bytes: ø is C3 B8 and becomes %C3%B8. Names are escaped like values,
    // so a+b becomes a%2Bb, and true is written as 1.
    for (const auto& c : std::vector<Case>{
             {base::Dictionary{{"q", "rock & roll"}}, "q=rock%20%26%20roll"},
             {base::Dictionary{{"ø", "blåbær"}}, "%C3%B8=bl%C3%A5b%C3%A6r"},
             {base::Dictionary{{"a+b", "c=d"}}, "a%2Bb=c%3Dd"},
             {base::Dictionary{{"keep", "-._~AZaz09"}}, "keep=-._~AZaz09"},
             {base::Dictionary{{"n", 10}, {"on", true}}, "n=10&on=1"},
             {base::Dictionary{{"x", "1/2?#"}}, "x=1%2F2%3F%23"},
         })
        EXPECT_EQ(APISupport::queryStringFromDictionary(c.dictionary), c.query) << c.query;

    struct Segment {
        std::string id;
        std::string segment;
    };
    // As a whole segment, . and .. have a meaning of their own and could be resolved away, so
    // their dots are escaped, though dots otherwise stay; three dots are an ordinary name. A slash
    // becomes %2F and does not split the segment.
    for (const auto& s : std::vector<Segment>{
             {"yox1_ostlandet", "yox1_ostlandet"},
             {"a/b", "a%2Fb"},
             {"x?APIKey=stolen", "x%3FAPIKey%3Dstolen"},
             {"frag#ment", "frag%23ment"},
             {"..", "%2E%2E"},
             {".", "%2E"},
             {"...", "..."},
             {"a b", "a%20b"},
             {"", ""},
         })
        EXPECT_EQ(APISupport::pathSegment(s.id), s.segment) << s.id;
}

TEST_F(RequestRoadTest, RequestsAreGetsWithTheChosenUserAgentOnly) {
    auto request = NSUrlRequestFactory::createRequestAgainstUrl(server.url("/x?APIKey=1"));
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, server.url("/x?APIKey=1"));
    ASSERT_EQ(request.headers.size(), 1u);
    EXPECT_EQ(request.header("User-Agent"), NSUrlRequestFactory::customUserAgent());
    EXPECT_TRUE(request.body.empty());

    // The stored setting is read anew when a request is made. It is removed again because the
    // standard defaults are shared, and the checks below expect the built-in user agent.
    base::UserDefaults::standard()->setObject(base::Value("Tester/1.0"), "userAgent");
    EXPECT_EQ(NSUrlRequestFactory::createRequestAgainstUrl(server.url("/x")).header("User-Agent"), "Tester/1.0");
    base::UserDefaults::standard()->removeObjectForKey("userAgent");
    EXPECT_EQ(NSUrlRequestFactory::createRequestAgainstUrl(server.url("/x")).header("User-Agent"),
              NSUrlRequestFactory::customUserAgent());

    server.answer("/ua", Answer::json("[]"));
    get(NSUrlRequestFactory::createRequestAgainstUrl(server.url("/ua")));
    auto seen = server.requestsFor("/ua");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("User-Agent"), NSUrlRequestFactory::customUserAgent());
}

TEST_F(RequestRoadTest, OnlyArraysAndObjectsSucceedAndEveryOutcomeEndsInOneFinally) {
    struct Case {
        std::string body;
        int status;
        bool succeeds;
    };
    // Valid JSON is not enough: null, 5 and a string parse as values and still fail, and so does
    // an array sent with 404. Status and top-level type both have to fit.
    const std::vector<Case> cases = {
        {"[]", 200, true},       {R"({"a":[1]})", 200, true}, {"null", 200, false},
        {"5", 200, false},       {R"("x")", 200, false},      {"", 200, false},
        {"{broken", 200, false}, {"[1,]", 200, false},        {R"({"error":"boom"})", 500, false},
        {"[]", 404, false},
    };
    test::forEachRow(cases, [&](const auto& c) {
        server.answer("/answer", Answer::json(c.body, c.status));
        auto calls = get(NSUrlRequestFactory::createRequestAgainstUrl(server.url("/answer")));
        std::string label = c.body + " " + std::to_string(c.status);
        if (c.succeeds) {
            EXPECT_EQ(calls->order, (std::vector<std::string>{"success", "finally"})) << label;
            EXPECT_TRUE(calls->result.isArray() || calls->result.isDictionary()) << label;
            // Finally gets the very value that success got, not an equal copy.
            EXPECT_TRUE(calls->finallyValue.isSameInstance(calls->result)) << label;
            EXPECT_FALSE(calls->finallyError) << label;
        } else {
            EXPECT_EQ(calls->order, (std::vector<std::string>{"failure", "finally"})) << label;
            ASSERT_TRUE(calls->failureError) << label;
            EXPECT_EQ(calls->failureError, calls->finallyError) << label;  // the same object
            EXPECT_TRUE(calls->finallyValue.isAbsent()) << label;
            if (c.status != 200) {
                EXPECT_EQ(net::HttpError::statusCode(calls->failureError), c.status) << label;
            }
        }
    });
}

TEST_F(RequestRoadTest, AStalledServerTimesOut) {
    Answer stalled;
    stalled.stall = true;
    server.answer("/stalled", stalled);
    auto request = NSUrlRequestFactory::createRequestAgainstUrl(server.url("/stalled"));
    // A short limit of its own ends the request, as the stalled server would not.
    request.timeout = 0.3;
    auto calls = get(request);
    EXPECT_EQ(calls->order, (std::vector<std::string>{"failure", "finally"}));
    EXPECT_TRUE(net::HttpError::isTransferError(calls->failureError, net::HttpError::TimedOut));
}

}  // namespace
}  // namespace radio
