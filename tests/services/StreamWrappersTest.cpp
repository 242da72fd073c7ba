/*
 * Checks the streams that wrap the callback-based series, programme and media element services,
 * mostly over real HTTP to a loopback server. A test subscribes through listen or settle, lets the
 * run loop deliver, then compares the recorded values, errors and completions with the requests
 * the server saw. One test replaces the service with a plain function to pin down the callback
 * contract on its own. Throughout, a successful stream is expected to send its value and stay
 * open, so a completion counts as a failure.
 */
#include "services/MediaElementAPIServiceRXWrapper.h"
#include "services/ProgramAPIServiceRX.h"
#include "services/SeriesAPIServiceRX.h"
#include "services/ServiceStreams.h"

#include "core/MediaElementDO.h"
#include "core/ProgramDO.h"
#include "core/SeriesDO.h"
#include "core/YoxRadio.h"

#include "net/HttpError.h"

#include "ServiceStreamTest.h"
#include "support/TableRows.h"

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;

class StreamWrappersTest : public test::ServiceStreamTest {
protected:
    // The base SetUp points the settings at the server; these routes are the good answers shared
    // by the tests, which add their own slow or failing ones. The link route wraps the element in
    // a JSON array, while the media element route serves the sample as it is.
    void SetUp() override {
        ServiceStreamTest::SetUp();
        server.answer("/series/ukeslutt", Answer::json(answer("series.json")));
        server.answer("/programs/PROG01004526", Answer::json(answer("programme.json")));
        server.answer("/mediaelement/PROG01004526", Answer::json(answer("media-element-ondemand.json")));
        server.answer("/links/element", Answer::json("[" + answer("media-element-ondemand.json") + "]"));
    }

    // Subscribes, waits for the first event, then lets everything still
    // owed arrive: a completion after the value would show up here.
    template <class T>
    std::shared_ptr<Heard<T>> settle(const rx::Observable<T>& stream) {
        auto heard = listenUntilHeard(stream);
        drain();
        return heard;
    }
};

// The one record and nothing after it: what the older services return,
// on the older road (with its User-Agent).
TEST_F(StreamWrappersTest, EachWrapperSendsTheOneRecordAndNeverCompletes) {
    struct Case {
        const char* name;
        // Deferred in a function so that the request goes out when the row runs, after the
        // server's request log has been cleared.
        std::function<std::shared_ptr<Heard<std::string>>()> run;
        std::string path;
        std::string flag;  // name=value of the flag the older service sends
        std::string id;
    };
    // The id of the record heard, so that every case reads alike.
    auto ids = [this](auto stream) {
        // settle has already drained when it returns, so copying the values and counts here misses
        // no late event.
        auto heard = settle(stream);
        auto out = std::make_shared<Heard<std::string>>();
        for (auto& record : heard->values) {
            using R = std::decay_t<decltype(*record)>;
            // The record type selects the getter at compile time. A record without an id becomes
            // "?", which then fails the comparison with the expected id instead of passing
            // unnoticed.
            if constexpr (std::is_same_v<R, SeriesDO>) out->values.push_back(record->seriesId().value_or("?"));
            if constexpr (std::is_same_v<R, ProgramDO>) out->values.push_back(record->programId().value_or("?"));
            if constexpr (std::is_same_v<R, MediaElementDO>) out->values.push_back(record->elementId().value_or("?"));
        }
        out->errors = heard->errors;
        out->completions = heard->completions;
        return out;
    };
    std::vector<Case> cases = {
        {"fetchSeries", [&] { return ids(SeriesAPIServiceRX::fetchSeries("ukeslutt", false)); }, "/series/ukeslutt",
         "onlyOnDemandRightsSeasons=false", "ukeslutt"},
        {"fetchSeries all rights", [&] { return ids(SeriesAPIServiceRX::fetchSeries("ukeslutt", true)); },
         "/series/ukeslutt", "onlyOnDemandRightsSeasons=true", "ukeslutt"},
        {"fetchProgram", [&] { return ids(ProgramAPIServiceRX::fetchProgram("PROG01004526")); },
         "/programs/PROG01004526", "includeindexpoints=false", "PROG01004526"},
        {"fetchProgramWithPath", [&] { return ids(ProgramAPIServiceRX::fetchProgramWithPath("programs/PROG01004526", true)); },
         "/programs/PROG01004526", "includeindexpoints=true", "PROG01004526"},
        {"fetchMediaElement", [&] { return ids(MediaElementAPIServiceRXWrapper::fetchMediaElement("PROG01004526")); },
         "/mediaelement/PROG01004526", "", "PROG01004526"},
        {"fetchMediaElementWithLink",
         [&] { return ids(MediaElementAPIServiceRXWrapper::fetchMediaElementWithLink(server.url("/links/element?x=1"))); },
         "/links/element", "", "PROG01004526"},
    };
    test::forEachRow(cases, [&](const auto& c) {
        // Several rows ask for the same path. Without clearing, the second series row would find
        // two requests and fail the check for exactly one.
        server.clearRequests();
        auto heard = c.run();
        EXPECT_EQ(heard->values, std::vector<std::string>{c.id}) << c.name;
        EXPECT_EQ(heard->errors, 0) << c.name;
        EXPECT_EQ(heard->completions, 0) << c.name;
        auto seen = server.requestsFor(c.path);
        // Inside the lambda a failed ASSERT returns from this row's call only; it also guards the
        // seen[0] accesses below.
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_TRUE(seen[0].header("User-Agent")) << c.name;
        if (!c.flag.empty()) {
            // Splits the flag at the equals sign: "includeindexpoints=true" gives the name
            // "includeindexpoints" and the value "true".
            auto eq = c.flag.find('=');
            EXPECT_EQ(seen[0].param(c.flag.substr(0, eq)), c.flag.substr(eq + 1)) << c.name;
        }
        // A handed-out link goes out unchanged; an endpoint gets the key.
        std::string expectedQueryPart = c.path == "/links/element" ? "x=1" : std::string("APIKey=") + kKey;
        EXPECT_NE(seen[0].query.find(expectedQueryPart), std::string::npos) << c.name;
        EXPECT_EQ(seen[0].param("APIKey").has_value(), c.path != "/links/element") << c.name;
    });
}

// An empty list holds no record and must become the default error, while an HTTP failure keeps its
// status code. The 410 answer carries a body with an id on purpose: the status has to win, so no
// value may come out of it.
TEST_F(StreamWrappersTest, FailuresAndMissingRecordsReachTheSubscriber) {
    server.answer("/mediaelement/none", Answer::json("[]"));
    server.answer("/programs/gone", Answer::json(R"({"id": "gone"})", 410));

    auto empty = settle(MediaElementAPIServiceRXWrapper::fetchMediaElement("none"));
    EXPECT_TRUE(empty->values.empty());
    ASSERT_EQ(empty->errors, 1);
    EXPECT_EQ(empty->error, YoxRadio::defaultError());

    auto gone = settle(ProgramAPIServiceRX::fetchProgram("gone"));
    EXPECT_TRUE(gone->values.empty());
    ASSERT_EQ(gone->errors, 1);
    EXPECT_EQ(net::HttpError::statusCode(gone->error), 410);
    EXPECT_EQ(gone->completions, 0);
}

// The callback shape itself, with an older service answering at once.
TEST_F(StreamWrappersTest, ACallbackAnswerBecomesOneValueOrOneError) {
    using Success = ServiceStreams::Success<SeriesDO>;
    using Failure = ServiceStreams::Failure;
    // Compared by pointer further down, so the stream has to pass on this very object.
    auto series = std::make_shared<SeriesDO>();
    auto error = base::Error::make("Older", 7);
    struct Case {
        const char* name;
        std::function<void(Success, Failure)> call;
        std::size_t values;
        base::ErrorPtr error;
    };
    // The four ways a service can call back. A null record and a null error both have to turn into
    // the default error, so a subscriber is not left without an event or handed an empty one.
    std::vector<Case> cases = {
        {"a record", [&](Success s, Failure) { s(series); }, 1, nullptr},
        {"no record", [](Success s, Failure) { s(nullptr); }, 0, YoxRadio::defaultError()},
        {"an error", [&](Success, Failure f) { f(error); }, 0, error},
        {"a failure without an error", [](Success, Failure f) { f(nullptr); }, 0, YoxRadio::defaultError()},
    };
    for (const auto& c : cases) {
        int calls = 0;
        // Stands in for the service and answers synchronously, inside subscribe, which is why this
        // test needs no run loop.
        auto stream = ServiceStreams::callbackRecord<SeriesDO>([&](Success s, Failure f) {
            ++calls;
            c.call(std::move(s), std::move(f));
        });
        EXPECT_EQ(calls, 0) << c.name;  // nothing before a subscription
        auto heard = listen(stream);
        // The second subscription's record is dropped at once; it is there to show that the source
        // is called again, 1 + 1 = 2, while the first listener still holds just its own value.
        listen(stream);
        EXPECT_EQ(calls, 2) << c.name;  // one call per subscription
        EXPECT_EQ(heard->values.size(), c.values) << c.name;
        if (c.values) {
            EXPECT_EQ(heard->values[0], series) << c.name;
        }
        // For the row with a record the expected error is null, so this also checks that none was
        // stored.
        EXPECT_EQ(heard->error, c.error) << c.name;
        EXPECT_EQ(heard->completions, 0) << c.name;
    }
}

TEST_F(StreamWrappersTest, SeriesAndProgrammeArriveAsOnePair) {
    Answer slowSeries = Answer::json(answer("series.json"));
    slowSeries.delay = 1.0;  // long enough for a loaded machine to ask for the programme first
    server.answer("/series/slow", slowSeries);
    server.answer("/programs/broken", Answer::withStatus(500));

    // Uses listen and not settle, because the test has to look at the state while the series is
    // still being held back.
    auto heard = listen(SeriesAPIServiceRX::fetchSeriesAndProgram("slow", "PROG01004526"));
    // Both go out together: the programme is asked while the series is still on its way.
    // (The two may reach the server in either order.)
    ASSERT_TRUE(runUntil([&] {
        return server.requestsFor("/programs/PROG01004526").size() == 1 && server.requestsFor("/series/slow").size() == 1;
    }));
    // The programme alone must not produce an event; the pair waits for the slower half.
    EXPECT_EQ(heard->events(), 0);
    ASSERT_TRUE(runUntil([&] { return heard->events() > 0; }));
    drain();
    ASSERT_EQ(heard->values.size(), 1u);
    // The id is "ukeslutt" although "slow" was requested, since the slow route replays the same
    // sample series.
    EXPECT_EQ(heard->values[0].first->seriesId(), "ukeslutt");
    EXPECT_EQ(heard->values[0].second->programId(), "PROG01004526");
    EXPECT_EQ(heard->completions + heard->errors, 0);
    EXPECT_EQ(server.requestsFor("/series/slow")[0].param("onlyOnDemandRightsSeasons"), "false");
    EXPECT_EQ(server.requestsFor("/programs/PROG01004526")[0].param("includeindexpoints"), "false");

    // The series comes, the programme fails: the programme's error and no pair.
    auto failed = settle(SeriesAPIServiceRX::fetchSeriesAndProgram("ukeslutt", "broken"));
    // settle drains after the first event, so a series arriving later than the error would still
    // be caught here if it produced a value.
    EXPECT_TRUE(failed->values.empty());
    ASSERT_EQ(failed->errors, 1);
    EXPECT_EQ(net::HttpError::statusCode(failed->error), 500);
}

TEST_F(StreamWrappersTest, DisposingDropsTheAnswerButLeavesTheRequestRunning) {
    // A body that takes about a second to arrive.
    std::string body = answer("programme.json");
    Answer slow = Answer::json(body);
    // Rounding up keeps the body to at most four chunks: 1002 bytes give 251 per chunk and four
    // chunks, where plain division would give 250 and a fifth chunk of 2 bytes.
    slow.chunkSize = body.size() / 4 + 1;
    slow.chunkDelay = 0.25;
    server.answer("/programs/slow", slow);

    auto heard = listen(ProgramAPIServiceRX::fetchProgram("slow"));
    // Disposing has to wait until the server has the request, otherwise the test would not be
    // about a transfer already under way.
    ASSERT_TRUE(runUntil([&] { return !server.requestsFor("/programs/slow").empty(); }));
    heard->subscription.dispose();

    // A quick request comes and goes while the disposed one still receives.
    server.answer("/quick", Answer::text("quick"));
    // Shared with the callback, so the flag outlives this scope if an assertion ends the test
    // before the answer comes.
    auto quick = std::make_shared<bool>(false);
    net::HttpClient::shared()->send(net::HttpRequest(server.url("/quick")),
                                    [quick](const net::HttpResult&) { *quick = true; });
    ASSERT_TRUE(runUntil([&] { return *quick; }));
    // The quick request is finished, so the one transfer left is the disposed one, still receiving
    // its chunks.
    EXPECT_EQ(net::HttpClient::shared()->activeTransferCount(), 1u);

    ASSERT_TRUE(runUntil([] { return net::HttpClient::shared()->activeTransferCount() == 0; }));
    drain();
    // The record is still held here, so the callbacks could have written to it; zero events
    // therefore comes from the disposal, not from an expired weak pointer.
    EXPECT_EQ(heard->events(), 0);
}

}  // namespace
}  // namespace radio
