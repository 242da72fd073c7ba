/*
 * Runs the discover page fetch, the section fetch and the lookup object against a test HTTP
 * server, checking both the requests sent and the events heard. The two services return streams
 * that send a request when subscribed to, give one value or one error, and do not complete after a
 * value. The lookup object instead keeps a subject of its own, which fetchData() feeds and a
 * failure replaces. Tests register the server's answer first, then subscribe and run the loop
 * until something is heard.
 */
#include "services/DiscoverAPIService.h"
#include "services/DiscoverSectionLookupAPIService.h"

#include "core/Discover.h"
#include "core/DiscoverSectionLookup.h"
#include "core/YoxRadio.h"

#include "base/JsonDecoder.h"
#include "net/HttpError.h"

#include "ServiceStreamTest.h"
#include "support/TableRows.h"

#include <mutex>

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;

class DiscoverServicesTest : public test::ServiceStreamTest {
protected:
    // A section answer with one series plug per link.
    static std::string section(const std::string& title, const std::vector<std::string>& seriesLinks) {
        // For "S" and "/series/a" the result is {"title": "S", "plugs": [{"type": "series",
        // "_links": {"series": "/series/a"}}]}. Titles and links go in unescaped, so a quote or
        // backslash in them would break the JSON.
        std::string plugs;
        for (const auto& link : seriesLinks)
            plugs += (plugs.empty() ? "" : ",") + std::string(R"({"type": "series", "_links": {"series": ")") + link +
                     R"("}})";
        return R"({"title": ")" + title + R"(", "plugs": [)" + plugs + "]}";
    }
};

TEST_F(DiscoverServicesTest, ThePageIsOneValueThatNeverCompletes) {
    server.answer("/radio/pages/discover", Answer::json(fixture("discover.json")));
    auto stream = DiscoverAPIService::fetchDiscover();
    // Building the stream sends nothing; the request belongs to the subscription. Two
    // subscriptions to the same stream therefore make the two requests counted below.
    EXPECT_EQ(server.requestCount(), 0u);

    auto heard = listenUntilHeard(stream);
    ASSERT_EQ(heard->values.size(), 1u) << (heard->error ? heard->error->description() : "");
    EXPECT_EQ(heard->values[0].knownSections().size(), 2u);
    auto again = listenUntilHeard(stream);
    // Gives a late completion, error or second value the time to show up before the counts are
    // checked.
    drain();
    EXPECT_EQ(heard->completions, 0);
    EXPECT_EQ(heard->errors, 0);
    EXPECT_EQ(again->values.size(), 1u);

    auto seen = server.requestsFor("/radio/pages/discover");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].query, std::string("APIKey=") + kKey);
    EXPECT_FALSE(seen[0].header("User-Agent"));
}

TEST_F(DiscoverServicesTest, ALookupLinkIsAlwaysAnEndpointPath) {
    // Any path gets the same section, so the rows differ only in the request that the link
    // produces.
    server.answerOthers([](const TestHttpServer::Request&) { return Answer::json(section("S", {"/series/a"})); });
    struct Case {
        std::string link;
        std::string path;
        std::string query;
    };
    std::string key = std::string("APIKey=") + kKey;
    // A missing leading slash is added, and the key comes before the link's own parameters:
    // "?page=2" ends up as the key followed by "&page=2".
    std::vector<Case> cases = {
        {"/radio/pages/discover/sections/anbefalt", "/radio/pages/discover/sections/anbefalt", key},
        {"radio/sections/nytt", "/radio/sections/nytt", key},
        // A whole URL follows the server address like any path.
        {"http://other.example.test/sections/x", "/http://other.example.test/sections/x", key},
        {"/radio/sections/side?page=2", "/radio/sections/side", key + "&page=2"},
    };
    test::forEachRow(cases, [&](const auto& c) {
        // Forgets the requests of earlier rows, so that the list below holds just this row's.
        server.clearRequests();
        auto heard = listenUntilHeard(DiscoverSectionLookupAPIService::fetchSection(c.link));
        ASSERT_EQ(heard->values.size(), 1u) << c.link;
        EXPECT_EQ(heard->values[0].title(), "S");
        EXPECT_EQ(heard->completions, 0);
        auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u) << c.link;
        EXPECT_EQ(seen[0].path, c.path) << c.link;
        EXPECT_EQ(seen[0].query, c.query) << c.link;
    });
}

TEST_F(DiscoverServicesTest, FailuresReachTheSubscriber) {
    // An error page that would decode as a page is a failure all the same.
    server.answer("/radio/pages/discover", Answer::json(R"({"sections": []})", 503));
    server.answer("/sections/array", Answer::json("[]"));
    server.answer("/sections/no-plugs", Answer::json(R"({"title": "T"})"));
    Answer truncated = Answer::json(section("T", {"/series/a", "/series/b"}));
    // Cuts the body well before the JSON ends. The expected failure is a lost connection from the
    // HTTP layer, not a decoding error about the half that arrived.
    truncated.truncateAfter = 20;
    server.answer("/sections/truncated", truncated);

    struct Case {
        // Held unsubscribed: the table can be built up front, and each request goes out when its
        // row is run.
        rx::Observable<DiscoverSection> stream;
        std::string domain;
        long code;
        std::string field;
    };
    // The page stream carries another value type than the sections, so it cannot be a row of the
    // table.
    auto page = listenUntilHeard(DiscoverAPIService::fetchDiscover());
    EXPECT_TRUE(page->values.empty());
    ASSERT_EQ(page->errors, 1);
    EXPECT_EQ(net::HttpError::statusCode(page->error), 503);

    std::vector<Case> cases = {
        {DiscoverSectionLookupAPIService::fetchSection("/sections/array"), base::JsonDecoder::kErrorDomain,
         base::JsonDecoder::notAnObject, ""},
        {DiscoverSectionLookupAPIService::fetchSection("/sections/no-plugs"), base::JsonDecoder::kErrorDomain,
         base::JsonDecoder::missingField, "plugs"},
        {DiscoverSectionLookupAPIService::fetchSection("/sections/truncated"), net::HttpError::kErrorDomain,
         net::HttpError::NetworkConnectionLost, ""},
    };
    test::forEachRow(cases, [&](const Case& c) {
        auto heard = listenUntilHeard(c.stream);
        EXPECT_TRUE(heard->values.empty());
        ASSERT_EQ(heard->errors, 1);
        EXPECT_EQ(heard->error->domain(), c.domain);
        EXPECT_EQ(heard->error->code(), c.code);
        EXPECT_EQ(heard->error->userInfo()["field"].stringValue(), c.field);
    });

    // A link that makes no URL fails at once, with nothing sent.
    server.clearRequests();
    // Plain listen() is enough here, because the error has to arrive during the subscription,
    // before the loop is turned.
    auto noURL = listen(DiscoverSectionLookupAPIService::fetchSection("/sections/with space"));
    EXPECT_EQ(noURL->error, YoxRadio::defaultError());
    // Draining sends a request of its own, so a count of one proves that the bad link added none.
    drain();
    EXPECT_EQ(server.requestCount(), 1u);  // the drain's own
}

TEST_F(DiscoverServicesTest, DisposingCancelsTheRequest) {
    Answer late = Answer::json(fixture("discover.json"));
    // The delay leaves room to dispose after the server has the request but before it answers.
    late.delay = 0.2;
    server.answer("/radio/pages/discover", late);

    auto heard = listen(DiscoverAPIService::fetchDiscover());
    // Without this wait the subscription might be disposed before anything was sent, and there
    // would be no transfer to cancel.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() > 0; }));
    heard->subscription.dispose();
    // An active transfer count of zero shows that the client has let go of the request; the drain
    // after it would bring out a stray event.
    ASSERT_TRUE(runUntil([] { return net::HttpClient::shared()->activeTransferCount() == 0; }));
    drain();
    EXPECT_EQ(heard->events(), 0);
}

// ---- The lookup's own fetch

class DiscoverSectionLookupFetchTest : public DiscoverServicesTest {
protected:
    void SetUp() override {
        DiscoverServicesTest::SetUp();
        // The handler looks up nextAnswer at each request, so a test can change the reply between
        // fetches without registering the path again.
        server.answer("/sections/anbefalt", [this](const TestHttpServer::Request&) {
            std::lock_guard lock(answerLock);
            return nextAnswer;
        });
        // The lookup is taken out of a decoded wrapper, and its self link is the path answered
        // above.
        auto decoded = base::JsonDecoder::decodeJSON<DiscoverSectionWrapper>(
            R"({"type": "lookup", "lookup": {"title": "Anbefalt", "_links": {"self": "/sections/anbefalt"}}})");
        lookup = decoded.value().lookup();
    }

    // Fetches and runs the loop until the answer has been handled.
    void fetch() {
        // The server's record keeps earlier fetches, so the wait is for a count above the present
        // one, not for a first request. A failed ASSERT here leaves fetch() alone and the calling
        // test goes on.
        std::size_t before = server.requestsFor("/sections/anbefalt").size();
        lookup->fetchData();
        ASSERT_TRUE(runUntil([&] { return server.requestsFor("/sections/anbefalt").size() > before; }));
        drain();
    }

    void answerWith(Answer answer) {
        // The server's thread may be copying the answer at this moment; the lock keeps it from
        // reading a half-moved one.
        std::lock_guard lock(answerLock);
        nextAnswer = std::move(answer);
    }

    std::mutex answerLock;  // the server reads the answer on its own thread
    Answer nextAnswer = Answer::json(section("Anbefalt", {"/series/a"}));
    std::shared_ptr<DiscoverSectionLookup> lookup;
};

TEST_F(DiscoverSectionLookupFetchTest, NewSectionsAreHeldAndSentAndAnEqualOneIsNot) {
    EXPECT_FALSE(lookup->hasFetchedData());
    EXPECT_FALSE(lookup->isFetchingData());
    auto early = listen(lookup->dataObservable());

    lookup->fetchData();
    EXPECT_TRUE(lookup->isFetchingData());
    // True as soon as a fetch has started, before any section is there. It tells that data was
    // asked for, not that it arrived.
    EXPECT_TRUE(lookup->hasFetchedData());
    ASSERT_TRUE(runUntil([&] { return !early->values.empty(); }));
    EXPECT_FALSE(lookup->isFetchingData());
    EXPECT_EQ(lookup->section()->title(), "Anbefalt");

    // A later subscriber gets the section held.
    auto late = listen(lookup->dataObservable());
    ASSERT_EQ(late->values.size(), 1u);

    // The same answer again: nothing is sent, and the fetch is over.
    fetch();
    EXPECT_EQ(early->values.size(), 1u);
    EXPECT_FALSE(lookup->isFetchingData());

    // A changed answer is held and sent.
    answerWith(Answer::json(section("Anbefalt", {"/series/a", "/series/b"})));
    fetch();
    ASSERT_EQ(early->values.size(), 2u);
    EXPECT_EQ(early->values[1].plugs().size(), 2u);
    // The late subscriber's two values are the section replayed when it subscribed and the changed
    // one.
    EXPECT_EQ(late->values.size(), 2u);
    EXPECT_EQ(early->completions + early->errors, 0);
}

TEST_F(DiscoverSectionLookupFetchTest, AFailureEndsTheSubjectAndTheNextFetchStartsAfresh) {
    fetch();
    auto before = listen(lookup->dataObservable());
    ASSERT_EQ(before->values.size(), 1u);

    // This answer fails to decode for want of plugs. The error ends the subject that subscribers
    // have, the held section is dropped, and a new subject takes its place.
    answerWith(Answer::json(R"({"title": "no plugs"})"));
    fetch();
    ASSERT_EQ(before->errors, 1);
    EXPECT_EQ(before->error->userInfo()["field"].stringValue(), "plugs");
    EXPECT_EQ(lookup->error(), before->error);
    EXPECT_FALSE(lookup->section());
    EXPECT_FALSE(lookup->isFetchingData());
    EXPECT_TRUE(lookup->hasFetchedData());
    // The new subject holds nothing yet.
    auto after = listen(lookup->dataObservable());
    // Neither the old section nor the error is replayed, so whoever wants later sections must call
    // dataObservable() again after a failure.
    EXPECT_EQ(after->events(), 0);

    // The next fetch clears the error at once, and its section reaches the new subject.
    answerWith(Answer::json(section("Anbefalt", {"/series/a"})));
    lookup->fetchData();
    // Checked before the loop runs, so it is the start of the fetch that clears the error and not
    // its answer.
    EXPECT_FALSE(lookup->error());
    ASSERT_TRUE(runUntil([&] { return !after->values.empty(); }));
    // The subscriber from before the failure stays at one value: its subject has ended and the new
    // section passes it by.
    EXPECT_EQ(before->values.size(), 1u);
    EXPECT_EQ(lookup->section()->title(), "Anbefalt");
}

TEST_F(DiscoverSectionLookupFetchTest, AFetchInFlightOutlivesThePageThatAskedForIt) {
    Answer late = Answer::json(section("Anbefalt", {"/series/a"}));
    late.delay = 0.1;
    answerWith(late);
    auto heard = listen(lookup->dataObservable());
    lookup->fetchData();
    // The test gives up its own pointer while the answer is still on its way. The section must
    // reach the subscriber regardless, so what the delivery needs may not hang on the page's
    // pointer.
    lookup.reset();
    ASSERT_TRUE(runUntil([&] { return !heard->values.empty(); }));
    EXPECT_EQ(heard->values[0].title(), "Anbefalt");
}

}  // namespace
}  // namespace radio
