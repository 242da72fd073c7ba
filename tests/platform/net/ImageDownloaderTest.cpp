/*
 * Runs the image downloader against a test HTTP server and checks what a caller gets back: a
 * completion on the main thread with a decoded image or an error, and a repeated request answered
 * from memory. The fixture's start() issues a request and lets its completion fill a shared
 * Outcome; fetch() also waits for that completion. Completions need turns of the main loop, so a
 * test sets the server's answer first, then requests, then waits, and only then reads the Outcome.
 * The last test exercises the cache alone, without server or downloader.
 */
#include "net/HttpError.h"
#include "net/ImageCache.h"
#include "net/ImageDownloader.h"

#include "base/RunLoop.h"

#include "support/PngBodies.h"
#include "support/RadioTest.h"
#include "support/TestHttpServer.h"
#include "support/TableRows.h"

#include <string>

namespace {

using radio::test::TestHttpServer;
using Answer = TestHttpServer::Answer;

std::string pngOf(int w, int h) { return radio::test::pngOf(w, h, gfx::Pixel{9, 8, 7, 255}); }
using radio::test::pngHeaderClaiming;

class ImageDownloaderTest : public radio::test::RadioTest {
protected:
    // Held by shared pointer both here and in the completion, so a completion that runs late still
    // writes to live memory. Completions are counted, not flagged, so that a second call for the
    // same request would show.
    struct Outcome {
        int completions = 0;
        // Combined with each completion by "and": one call off the main thread leaves it false for
        // good. It is also true before anything has completed, so it means something only once
        // completions is above zero.
        bool onMainThread = true;
        net::ImageResponse response;
    };

    // Returns without waiting. The receipt is overwritten with whatever download() gave back, even
    // an empty one, so a variable used for an earlier request can be passed again.
    std::shared_ptr<Outcome> start(const std::string& path, std::optional<net::RequestReceipt>* receipt = nullptr) {
        auto outcome = std::make_shared<Outcome>();
        auto r = downloader->download(net::HttpRequest(server.url(path)), [outcome](const net::ImageResponse& response) {
            ++outcome->completions;
            outcome->onMainThread = outcome->onMainThread && base::RunLoop::isMainThread();
            outcome->response = response;
        });
        if (receipt) *receipt = r;
        return outcome;
    }

    std::shared_ptr<Outcome> fetch(const std::string& path) {
        auto outcome = start(path);
        // An ASSERT cannot be used in a function that returns a value. After a timeout the caller
        // therefore still gets an Outcome, with zero completions.
        EXPECT_TRUE(runUntil([&] { return outcome->completions > 0; }));
        return outcome;
    }

    TestHttpServer server;
    std::shared_ptr<net::ImageDownloader> downloader = std::make_shared<net::ImageDownloader>();
};

TEST_F(ImageDownloaderTest, DecodesOnceAsksForImagesAndServesTheSecondFromMemory) {
    server.answer("/logo.png", Answer::text(pngOf(6, 4), "image/png"));

    std::optional<net::RequestReceipt> receipt;
    auto first = start("/logo.png", &receipt);
    EXPECT_TRUE(receipt.has_value());
    // The first download has to finish before the second starts, or there would be no cached image
    // to serve.
    ASSERT_TRUE(runUntil([&] { return first->completions > 0; }));
    ASSERT_TRUE(first->response.image) << first->response.error->localizedDescription();
    EXPECT_EQ(first->response.image->pixelWidth(), 6);
    EXPECT_EQ(first->response.image->pixelAt(1, 1), (gfx::Pixel{9, 8, 7, 255}));
    EXPECT_TRUE(first->onMainThread);
    EXPECT_FALSE(first->response.servedFromCache);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].header("Accept"), "image/*");

    auto second = start("/logo.png", &receipt);
    EXPECT_FALSE(receipt.has_value()) << "a cached image needs nothing to cancel";
    EXPECT_EQ(second->completions, 0) << "even a cached image completes in a later turn";
    ASSERT_TRUE(runUntil([&] { return second->completions > 0; }));
    EXPECT_TRUE(second->response.servedFromCache);
    EXPECT_EQ(second->response.image, first->response.image);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(downloader->activeDownloadCount(), 0u);
}

TEST_F(ImageDownloaderTest, FailuresCarryTheirErrorAndNoImage) {
    struct Case {
        const char* name;
        Answer answer;
        std::string domain;
        long code;
    };
    // Each name is also the path of its row. The domain tells which layer refused: "huge" is a
    // claimed width of 8193 refused by the image code, while "heavy", one byte over the encoded
    // limit, ends with an error of the HTTP layer.
    const std::vector<Case> cases = {
        {"missing", Answer::withStatus(404), net::HttpError::kStatusErrorDomain, 404},
        {"text", Answer::text("hello"), net::ImageDownloader::kErrorDomain,
         net::ImageDownloader::UnacceptableContentType},
        {"garbage", Answer::text("not a png at all", "image/png"), gfx::Image::kErrorDomain, gfx::Image::UnknownFormat},
        {"huge", Answer::text(pngHeaderClaiming(8193, 10), "image/png"), gfx::Image::kErrorDomain,
         gfx::Image::TooLarge},
        {"heavy", Answer::text(std::string(gfx::Image::kMaxEncodedBytes + 1, 'x'), "image/png"),
         net::HttpError::kErrorDomain, net::HttpError::ResourceTooLarge},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        server.answer(std::string("/") + c.name, c.answer);
        auto outcome = fetch(std::string("/") + c.name);
        EXPECT_EQ(outcome->completions, 1) << c.name;
        EXPECT_FALSE(outcome->response.image) << c.name;
        // A fatal failure here leaves only this lambda, before the error is dereferenced below.
        ASSERT_TRUE(outcome->response.error) << c.name;
        EXPECT_EQ(outcome->response.error->domain(), c.domain) << c.name;
        EXPECT_EQ(outcome->response.error->code(), c.code) << c.name;
    });
    EXPECT_EQ(downloader->imageCache()->count(), 0u);
}

TEST_F(ImageDownloaderTest, ACancelledDownloadStopsItsTransferAndNeverCompletes) {
    Answer slow = Answer::text(pngOf(2, 2), "image/png");
    slow.delay = 0.3;
    server.answer("/slow.png", slow);

    std::optional<net::RequestReceipt> receipt;
    auto cancelled = start("/slow.png", &receipt);
    ASSERT_TRUE(receipt);
    // Once the server has the request, the 0.3 s delay leaves time to cancel a transfer that is
    // really under way.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() == 1; }));
    downloader->cancelRequest(*receipt);
    // Read without running the loop in between: the count must drop within cancelRequest() itself.
    EXPECT_EQ(downloader->activeDownloadCount(), 0u);

    // Later answers would have arrived by the time this one has.
    Answer later = Answer::text(pngOf(1, 1), "image/png");
    // Requested after the slow one and held back 0.5 s instead of 0.3 s, so its arrival is at
    // least 0.2 s past the time the cancelled answer was due.
    later.delay = 0.5;
    server.answer("/later.png", later);
    auto other = fetch("/later.png");
    EXPECT_TRUE(other->response.image);
    EXPECT_EQ(cancelled->completions, 0);
    EXPECT_FALSE(downloader->imageCache()->image(server.url("/slow.png")));
}

TEST_F(ImageDownloaderTest, DecodesInFlightStayWithinTheirMemoryLimit) {
    // Room for the pixels of one 256 x 256 image at a time.
    const std::uint64_t oneImage = 256 * 256 * 4;
    auto limited = std::make_shared<net::ImageDownloader>(net::HttpClient::shared(),
                                                          std::make_shared<net::ImageCache>(), oneImage);
    std::vector<std::shared_ptr<Outcome>> outcomes;
    // Repeats the work of start() because that one always uses the fixture's downloader, which
    // lacks the small decode limit.
    auto download = [&](const std::string& path, int side) {
        server.answer(path, Answer::text(pngOf(side, side), "image/png"));
        auto outcome = std::make_shared<Outcome>();
        limited->download(net::HttpRequest(server.url(path)), [outcome](const net::ImageResponse& r) {
            ++outcome->completions;
            outcome->response = r;
        });
        outcomes.push_back(outcome);
    };
    // Each of these needs 262144 bytes, exactly the limit, so one fits and a second has to wait.
    for (int i = 0; i < 6; ++i) download("/art" + std::to_string(i) + ".png", 256);
    // 300 x 300 x 4 is 360000 bytes, more than the 262144 allowed. It must still be decoded and
    // not wait forever.
    download("/large.png", 300);  // over the limit on its own: it gets its turn alone

    // Every transfer ends and posts its completion before the main loop runs
    // again, so that all seven bodies reach the downloader in one turn.
    ASSERT_TRUE(net::HttpClient::shared()->waitUntilWorkerIdle(10));
    ASSERT_EQ(net::HttpClient::shared()->activeTransferCount(), 0u);
    ASSERT_EQ(net::HttpClient::shared()->undeliveredTransferCount(), outcomes.size()) << "none delivered yet";

    std::uint64_t most = 0;
    ASSERT_TRUE(runUntil([&] {
        // Sampled before the early return below, so that each check of the condition counts,
        // including those made while images are still missing.
        most = std::max(most, limited->decodeMemoryInUse());
        for (auto& o : outcomes)
            if (!o->completions) return false;
        return true;
    }));
    EXPECT_GT(most, 0u);
    // The bound is the large image alone. Even two small decodes together would hold 524288 bytes
    // and exceed it.
    EXPECT_LE(most, 300u * 300 * 4) << "one decode at a time";
    for (auto& o : outcomes) EXPECT_TRUE(o->response.image);
    EXPECT_EQ(limited->decodeMemoryInUse(), 0u);
}

TEST(ImageCacheTest, KeepsTheMostRecentlyUsedWithinItsBytes) {
    // Each 10 x 10 image costs 400 bytes; room for three, purged down to two.
    net::ImageCache cache(1200, 800);
    auto image = [] { return gfx::Image::filled(10, 10, gfx::Pixel{}); };
    cache.add(image(), "a");
    cache.add(image(), "b");
    cache.add(image(), "c");
    EXPECT_EQ(cache.memoryUsage(), 1200u);
    // The lookup is itself a use: it moves "a" ahead of "b" and "c", which decides who is dropped
    // next.
    EXPECT_TRUE(cache.image("a")) << "a is now the most recent";
    // This brings the total to 1600 bytes, over the 1200 limit. The least recently used go until
    // 800 is reached: first "b", then "c".
    cache.add(image(), "d");
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_TRUE(cache.image("a"));
    EXPECT_TRUE(cache.image("d"));
    EXPECT_FALSE(cache.image("b"));
    EXPECT_FALSE(cache.image("c"));

    cache.add(image(), "a");  // replacing counts its bytes once
    EXPECT_EQ(cache.memoryUsage(), 800u);
    // 20 x 20 x 4 is 1600 bytes, more than the whole cache may hold. It is not kept, and the 800
    // bytes already there stay.
    cache.add(gfx::Image::filled(20, 20, gfx::Pixel{}), "too big");
    EXPECT_FALSE(cache.image("too big"));
    EXPECT_EQ(cache.memoryUsage(), 800u);
    EXPECT_TRUE(cache.remove("a"));
    EXPECT_EQ(cache.memoryUsage(), 400u);
}

}  // namespace
