/*
 * Checks the podcast service's streams against a local HTTP server, from link to subscriber. A
 * link becomes a URL, either as it stands or on the service's base with its key; subscribing sends
 * the request; the answer arrives as one value and a completion, or as one error. A test sets the
 * server's answer first and then subscribes through listen() or listenUntilHeard(), which record
 * what was heard.
 */
#include "services/PodcastAPIServiceRX.h"

#include "core/YoxRadio.h"

#include "base/JsonDecoder.h"
#include "net/HttpError.h"

#include "ServiceStreamTest.h"
#include "support/TableRows.h"

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;

class PodcastAPIServiceRXTest : public test::ServiceStreamTest {};

TEST_F(PodcastAPIServiceRXTest, OnlyHttpAndHttpsLinksAreRequestedUnchanged) {
    struct Case {
        std::string link;
        std::optional<std::string> url;
    };
    std::vector<Case> cases = {
        {"https://api.example.test/podcasts/lydlabben", "https://api.example.test/podcasts/lydlabben"},
        {"http://api.example.test/podcasts/lydlabben/episodes?page=0",
         "http://api.example.test/podcasts/lydlabben/episodes?page=0"},
        {"/podcasts/lydlabben", endpoint("/podcasts/lydlabben")},
        {"podcasts/lydlabben", endpoint("/podcasts/lydlabben")},
        // "http" inside a path does not make it absolute.
        {"/podcasts/http-tips", endpoint("/podcasts/http-tips")},
        {"podcasts/https://x", endpoint("/podcasts/https://x")},
        // A page link's own query follows the service key.
        {"/podcasts/lydlabben/episodes?page=2", endpoint("/podcasts/lydlabben/episodes?page=2")},
        {"/podcasts/with space", std::nullopt},
        {"https://no host here", std::nullopt},
    };
    for (const auto& c : cases) {
        // Both sides are optionals: the links with spaces have to give no URL at all, the others
        // the exact text.
        auto url = PodcastAPIServiceRX::constructUrlFromLinkWithLink(c.link);
        EXPECT_EQ(url ? std::optional(url->absoluteString()) : std::nullopt, c.url) << c.link;
    }
}

TEST_F(PodcastAPIServiceRXTest, APodcastIsOneRecordThenCompletion) {
    server.answer("/podcasts/lydlabben", Answer::json(fixture("podcast.json")));
    // The call only describes the request. The stream can be kept and subscribed to again, which
    // is why the server has seen two requests by the end.
    auto stream = PodcastAPIServiceRX::fetchPodcast("/podcasts/lydlabben");
    EXPECT_EQ(server.requestCount(), 0u);  // nothing before a subscription

    auto heard = listenUntilHeard(stream);
    ASSERT_EQ(heard->values.size(), 1u) << (heard->error ? heard->error->description() : "");
    EXPECT_EQ(heard->values[0].titles()->title(), "Lydlabben");
    EXPECT_EQ(heard->values[0].episodes()->links()->previous(), "/podcasts/lydlabben/episodes?page=2");
    EXPECT_EQ(heard->completions, 1);
    EXPECT_EQ(heard->errors, 0);

    // Every subscription is its own request: the service key as the only
    // query, and no header of the older road.
    auto again = listenUntilHeard(stream);
    EXPECT_EQ(again->values.size(), 1u);
    auto seen = server.requestsFor("/podcasts/lydlabben");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].query, std::string("APIKey=") + kKey);
    EXPECT_FALSE(seen[0].header("User-Agent"));
}

TEST_F(PodcastAPIServiceRXTest, APageOfEpisodesByItsLinks) {
    // Page 3 gets an episode and any other page an empty object, so a lost or altered page
    // parameter shows as missing episodes.
    server.answer("/podcasts/lydlabben/episodes", [](const TestHttpServer::Request& r) {
        return Answer::json(r.param("page") == "3" ? R"({"items": [{"titles": {"title": "Tre"}}]})" : "{}");
    });

    // An absolute link goes out as it stands, without the service key.
    auto absolute = listenUntilHeard(
        PodcastAPIServiceRX::fetchEpisodes(server.url("/podcasts/lydlabben/episodes?page=3")));
    ASSERT_EQ(absolute->values.size(), 1u);
    EXPECT_EQ((*absolute->values[0].episodes())[0].titles().title(), "Tre");
    EXPECT_EQ(absolute->completions, 1);
    // Comparing the whole query, and not just the page, shows that no key was added.
    EXPECT_EQ(server.requests().back().query, "page=3");

    // A path keeps its page and gets the key; an empty object is a page with nothing on it.
    auto path = listenUntilHeard(PodcastAPIServiceRX::fetchEpisodes("/podcasts/lydlabben/episodes?page=2"));
    ASSERT_EQ(path->values.size(), 1u);
    EXPECT_FALSE(path->values[0].episodes());
    EXPECT_FALSE(path->values[0].links());
    EXPECT_EQ(path->completions, 1);
    EXPECT_EQ(server.requests().back().param("page"), "2");
    EXPECT_EQ(server.requests().back().param("APIKey"), kKey);
}

TEST_F(PodcastAPIServiceRXTest, FailuresReachTheSubscriberWithoutAValue) {
    std::string closed;
    {
        // Destroying this server at the end of the block leaves a URL where nothing listens any
        // more.
        TestHttpServer gone;
        closed = gone.url("/podcasts/x");
    }
    // An error page that would decode as a podcast is a failure all the same.
    server.answer("/error-page", Answer::json(R"({"titles": {"title": "Feil"}})", 500));
    server.answer("/array", Answer::json("[]"));
    server.answer("/not-json", Answer::text("<html></html>", "text/html"));
    // The body is 2002 bytes long and would be valid JSON if it arrived whole, but it is cut after
    // 100. That has to count as a lost connection and not as unreadable JSON.
    Answer truncated = Answer::json(std::string(2000, ' ') + "{}");
    truncated.truncateAfter = 100;
    server.answer("/truncated", truncated);

    struct Case {
        std::string link;
        std::string domain;
        long code;
    };
    // An array is sound JSON of the wrong shape and gives the decoder's own error, while HTML
    // cannot be read at all and gives the general reading error.
    std::vector<Case> cases = {
        {"/error-page", net::HttpError::kStatusErrorDomain, 500},
        {"/array", base::JsonDecoder::kErrorDomain, base::JsonDecoder::notAnObject},
        {"/not-json", base::Error::kReadingErrorDomain, base::Error::kUnreadableDataCode},
        {"/truncated", net::HttpError::kErrorDomain, net::HttpError::NetworkConnectionLost},
        {closed, net::HttpError::kErrorDomain, net::HttpError::CannotConnectToHost},
    };
    test::forEachRow(cases, [&](const auto& c) {
        auto heard = listenUntilHeard(PodcastAPIServiceRX::fetchPodcast(c.link));
        ASSERT_EQ(heard->errors, 1) << c.link;
        EXPECT_EQ(heard->error->domain(), c.domain) << c.link;
        EXPECT_EQ(heard->error->code(), c.code) << c.link;
        EXPECT_TRUE(heard->values.empty()) << c.link;
        EXPECT_EQ(heard->completions, 0) << c.link;
    });
}

TEST_F(PodcastAPIServiceRXTest, ALinkWithoutAURLFailsAtOnceWithTheGenericError) {
    // Unlike listenUntilHeard(), listen() does not wait, so the error must have come during the
    // subscription itself.
    auto heard = listen(PodcastAPIServiceRX::fetchEpisodes("/podcasts/with space"));
    EXPECT_EQ(heard->errors, 1);
    EXPECT_EQ(heard->error, YoxRadio::defaultError());
    EXPECT_EQ(heard->completions, 0);
    drain();
    EXPECT_EQ(server.requestCount(), 1u);  // the drain's own
}

TEST_F(PodcastAPIServiceRXTest, DisposingCancelsTheRequest) {
    Answer late = Answer::json("{}");
    // Keeps the answer back long enough to dispose between the arrival of the request and its
    // answer.
    late.delay = 0.2;
    server.answer("/podcasts/late", late);

    auto heard = listen(PodcastAPIServiceRX::fetchPodcast("/podcasts/late"));
    ASSERT_TRUE(runUntil([&] { return !server.requestsFor("/podcasts/late").empty(); }));
    // The wait above makes sure that a running transfer is cancelled and not one still to be sent.
    // Afterwards the transfer has to vanish, and the subscriber hears nothing, not even an error
    // for the cancellation.
    heard->subscription.dispose();
    ASSERT_TRUE(runUntil([] { return net::HttpClient::shared()->activeTransferCount() == 0; }));
    drain();
    EXPECT_EQ(heard->events(), 0);
}

}  // namespace
}  // namespace radio
