/*
 * Checks that an image download left to run ends in one of two ways, a single image followed by
 * completion or a single error, both as a stream and as the older signal. A test first gives the
 * local server its answer, because subscribing is what sends the request, and then runs the loop
 * until the event log has ended. The callbacks fill that log after the subscribe helper has
 * returned, so an assertion made before the loop runs sees just what happened synchronously.
 */
#include "services/ImageService.h"

#include "core/YoxRadio.h"

#include "gfx/Image.h"
#include "net/HttpClient.h"
#include "net/HttpError.h"
#include "net/ImageDownloader.h"

#include "support/PngBodies.h"
#include "support/RadioTest.h"
#include "support/TestHttpServer.h"
#include "support/TableRows.h"

#include <string>
#include <vector>

namespace radio {
namespace {

using test::TestHttpServer;
using Answer = TestHttpServer::Answer;

std::string pngOf(int w, int h) { return test::pngOf(w, h, gfx::Pixel{1, 2, 3, 255}); }
using test::pngHeaderClaiming;

// What one subscriber heard: "WxH" per image, "|" for the completion, the
// error itself.
struct Heard {
    std::vector<std::string> events;
    base::ErrorPtr error;
    // Looks at the last event only: an empty log or one holding just "8x5" is still running, while
    // "8x5", "|" has ended.
    bool ended() const { return !events.empty() && (events.back() == "|" || events.back() == "!"); }
};

class ImageServiceTest : public test::RadioTest {
protected:
    // The callbacks share ownership of the log, so a late event still has somewhere to go after
    // the test has let go of it. Dropping the disposable does not cancel the download, which is
    // why a handle is passed just where a test wants to dispose.
    std::shared_ptr<Heard> subscribe(const std::string& url, rx::Disposable* handle = nullptr) {
        auto heard = std::make_shared<Heard>();
        auto d = ImageService::shared()->downloadImage(url).subscribe(
            [heard](const gfx::ImagePtr& image) {
                heard->events.push_back(std::to_string(image->pixelWidth()) + "x" +
                                        std::to_string(image->pixelHeight()));
            },
            [heard](const base::ErrorPtr& e) {
                heard->error = e;
                heard->events.push_back("!");
            },
            [heard] { heard->events.push_back("|"); });
        if (handle) *handle = d;
        return heard;
    }

    // Logs the width alone, so a 3 by 3 image appears as "3" here and not as "3x3".
    std::shared_ptr<Heard> subscribeSignal(const std::string& url) {
        auto heard = std::make_shared<Heard>();
        ImageService::shared()->downloadImageSignalWithUrlString(url).subscribeNext(
            [heard](const gfx::ImagePtr& image) { heard->events.push_back(std::to_string(image->pixelWidth())); },
            [heard](const base::ErrorPtr& e) {
                heard->error = e;
                heard->events.push_back("!");
            },
            [heard] { heard->events.push_back("|"); });
        return heard;
    }

    TestHttpServer server;
};

TEST_F(ImageServiceTest, TextThatIsNoURLFailsAtOnceWithTheGenericErrorAndNoRequest) {
    for (const std::string text : {"", "not a url", "images/logo.png"}) {
        auto heard = subscribe(text);
        // No loop has run yet, so the error must have been delivered inside the subscribe call
        // itself.
        EXPECT_EQ(heard->events, std::vector<std::string>{"!"}) << '"' << text << '"';
        EXPECT_EQ(heard->error, YoxRadio::defaultError()) << text;
        auto older = subscribeSignal(text);
        EXPECT_EQ(older->events, std::vector<std::string>{"!"}) << text;
        EXPECT_EQ(older->error, YoxRadio::defaultError()) << text;
    }
    EXPECT_EQ(ImageService::shared()->downloader()->activeDownloadCount(), 0u);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ImageServiceTest, AnImageComesAsOneValueThenCompletionOnBothKinds) {
    server.answer("/logo.png", Answer::text(pngOf(8, 5), "image/png"));
    auto heard = subscribe(server.url("/logo.png"));
    EXPECT_TRUE(heard->events.empty()) << "nothing before the download ends";
    ASSERT_TRUE(runUntil([&] { return heard->ended(); }));
    EXPECT_EQ(heard->events, (std::vector<std::string>{"8x5", "|"}));

    server.answer("/card.png", Answer::text(pngOf(3, 3), "image/png"));
    auto older = subscribeSignal(server.url("/card.png"));
    ASSERT_TRUE(runUntil([&] { return older->ended(); }));
    EXPECT_EQ(older->events, (std::vector<std::string>{"3", "|"}));
}

TEST_F(ImageServiceTest, FailedDownloadsPassTheirOwnError) {
    server.answer("/missing.png", Answer::withStatus(404));
    server.answer("/page.html", Answer::text("<html></html>", "text/html"));
    server.answer("/huge.png", Answer::text(pngHeaderClaiming(9000, 9000), "image/png"));
    // Each row fails at a different stage, the HTTP status, the content type or the image, and
    // each stage has its own error domain, so an error replaced on its way to the subscriber would
    // show.
    struct Case {
        std::string path;
        std::string domain;
        long code;
    };
    const std::vector<Case> cases = {
        {"/missing.png", net::HttpError::kStatusErrorDomain, 404},
        {"/page.html", net::ImageDownloader::kErrorDomain, net::ImageDownloader::UnacceptableContentType},
        {"/huge.png", gfx::Image::kErrorDomain, gfx::Image::TooLarge},
    };
    test::forEachRow(cases, [&](const Case& c) {
        auto heard = subscribe(server.url(c.path));
        ASSERT_TRUE(runUntil([&] { return heard->ended(); })) << c.path;
        EXPECT_EQ(heard->events, std::vector<std::string>{"!"}) << c.path;
        EXPECT_EQ(heard->error->domain(), c.domain) << c.path;
        EXPECT_EQ(heard->error->code(), c.code) << c.path;
    });
    auto older = subscribeSignal(server.url("/missing.png"));
    ASSERT_TRUE(runUntil([&] { return older->ended(); }));
    EXPECT_EQ(net::HttpError::statusCode(older->error), 404);
}

TEST_F(ImageServiceTest, DisposingMidDownloadCancelsItAndNothingMoreArrives) {
    Answer slow = Answer::text(pngOf(2, 2), "image/png");
    slow.delay = 0.3;
    server.answer("/slow.png", slow);
    rx::Disposable handle;
    auto heard = subscribe(server.url("/slow.png"), &handle);
    // Waiting for the request to arrive puts the dispose in the middle of the transfer; without it
    // the download could be dropped before anything was sent.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
    handle.dispose();
    EXPECT_EQ(ImageService::shared()->downloader()->activeDownloadCount(), 0u);
    // The downloader's count must be 0 as soon as dispose() returns, but the transfer underneath
    // may need some turns of the loop to go.
    EXPECT_TRUE(runUntil([] { return net::HttpClient::shared()->activeTransferCount() == 0; }));

    // A later, slower answer has come by the time the cancelled one would have.
    Answer later = Answer::text(pngOf(1, 1), "image/png");
    later.delay = 0.5;
    server.answer("/later.png", later);
    auto barrier = subscribe(server.url("/later.png"));
    ASSERT_TRUE(runUntil([&] { return barrier->ended(); }));
    EXPECT_TRUE(heard->events.empty());
    EXPECT_FALSE(ImageService::shared()->downloader()->imageCache()->image(server.url("/slow.png")));
}

TEST_F(ImageServiceTest, TwoSubscriptionsMakeTwoDownloads) {
    server.answer("/logo.png", Answer::text(pngOf(4, 4), "image/png"));
    auto stream = ImageService::shared()->downloadImage(server.url("/logo.png"));
    EXPECT_EQ(server.requestCount(), 0u) << "nothing before a subscriber comes";
    std::vector<gfx::ImagePtr> images;
    stream.subscribe([&](const gfx::ImagePtr& i) { images.push_back(i); });
    // Subscribing again before the loop runs means the first image cannot be in the cache yet, so
    // the count of 2 shows that two running downloads of one URL are not joined.
    stream.subscribe([&](const gfx::ImagePtr& i) { images.push_back(i); });
    ASSERT_TRUE(runUntil([&] { return images.size() == 2; }));
    EXPECT_EQ(server.requestCount(), 2u);
}

}  // namespace
}  // namespace radio
