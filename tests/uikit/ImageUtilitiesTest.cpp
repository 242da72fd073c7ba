/*
 * Checks the helpers that make changed copies of a picture (scaled, faded, tinted, shadowed,
 * mirrored) and the one that loads pictures from a URL into a view. The copies start from small
 * images with hand-placed pixels, so that a colour at one point proves size, direction and
 * coverage at once. The loading tests serve PNG data from a test server and wait with runUntil for
 * the callbacks. Those callbacks capture locals of the test by reference, so each test waits for
 * the ones it expects before it returns.
 */
#include "uikit/AsyncLoading.h"
#include "uikit/Extensions.h"
#include "uikit/ImageWithAlpha.h"
#include "uikit/YoxLogos.h"
#include "uikit/reflection.h"

#include "base/SystemConsole.h"
#include "ui/Screen.h"

#include "support/RadioTest.h"
#include "support/TestHttpServer.h"

namespace radio {
namespace {

using test::TestHttpServer;

// Channels run red, green, blue, alpha, and colour is not multiplied by alpha: half-covering red
// is {255, 0, 0, 128}.
const gfx::Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// w x h points at scale 1: the left half red, the right half clear.
gfx::ImagePtr halfRed(int w, int h) {
    // Starts all clear, so only the red half has to be written. For an odd width w / 2 rounds down
    // and the middle column stays clear.
    std::vector<gfx::Pixel> pixels(std::size_t(w) * h, kClear);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) pixels[std::size_t(y) * w + x] = kRed;
    return std::make_shared<gfx::Image>(w, h, 1, std::move(pixels));
}

class ImageUtilitiesTest : public test::RadioTest {};

// Scale and size are separate: 8 x 4 points halved are 4 x 2 points, and at scale 2 these still
// hold 8 x 4 pixels. Hence the checks by point, which do not depend on the scale.
TEST_F(ImageUtilitiesTest, ScaledAndFadedCopies) {
    auto image = halfRed(8, 4);
    auto half = YoxLogos::imageWithImage(image, 0.5f);
    EXPECT_EQ(half->size(), (gfx::Size{4, 2}));
    EXPECT_EQ(half->scale(), 2) << "drawn at the screen's scale";
    EXPECT_EQ(half->pixelAtPoint({0.5, 0.5}), kRed);
    // The right half was clear and must stay so; a mirrored drawing would swap the two results.
    EXPECT_EQ(half->pixelAtPoint({3.5, 1.5}).a, 0);

    auto faded = ImageWithAlpha::imageWithAlpha(image, 0.5);
    EXPECT_EQ(faded->size(), image->size());
    const gfx::Pixel p = faded->pixelAtPoint({1, 1});
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(p.a, 128, 1);
    EXPECT_EQ(p.r, 255) << "upright and of the same colour";
    // Fading multiplies the alpha that is there: the clear half stays at 0 and does not become
    // half covered.
    EXPECT_EQ(faded->pixelAtPoint({7, 1}).a, 0);
    EXPECT_FALSE(ImageWithAlpha::imageWithAlpha(nullptr, 0.5));
}

// The tint replaces the colour and keeps the image's alpha as a stencil. Three rows show the three
// cases: full, half and no coverage.
TEST_F(ImageUtilitiesTest, TintingTheFilledAreas) {
    // One pixel per point, so that rows and pixels line up and no edge is blended by resampling.
    ui::Screen::main()->setScale(1);
    // The top row opaque, the second half covered, the rest clear.
    std::vector<gfx::Pixel> pixels(4 * 3, kClear);
    for (int x = 0; x < 4; ++x) pixels[std::size_t(x)] = kRed;
    // The second row starts at index 4. Indices 8 to 11, the third row, keep the clear value.
    for (int x = 0; x < 4; ++x) pixels[std::size_t(4 + x)] = {255, 0, 0, 128};
    auto image = std::make_shared<gfx::Image>(4, 3, 1, std::move(pixels));
    auto tinted = Extensions::imageBySettingColorOnFilledAreas(image, gfx::Color(0, 0, 1, 1));
    EXPECT_EQ(tinted->size(), image->size());
    EXPECT_EQ(tinted->pixelAtPoint({1, 0.5}), kBlue);
    // y = 1.5 is the middle of the second row. Its blue must be the full 255; only alpha carries
    // the half coverage.
    const gfx::Pixel half = tinted->pixelAtPoint({1, 1.5});
    EXPECT_EQ(half.b, 255) << "the colour where the image half covers";
    EXPECT_EQ(half.r, 0);
    EXPECT_NEAR(half.a, 128, 1) << "at the image's coverage";
    EXPECT_EQ(tinted->pixelAtPoint({1, 2.5}).a, 0);
}

// Two kinds of shadow with opposite vertical directions: a positive height moves the first one
// down and the hard one up.
TEST_F(ImageUtilitiesTest, ShadowVariants) {
    ui::Screen::main()->setScale(1);
    auto square = gfx::Image::filled(4, 4, kRed);
    // Right and down by 2: the tinted shape at the top left, its shadow below right.
    auto shadowed = Extensions::imageBySettingColorOnFilledAreas(square, gfx::Color(0, 0, 1, 1), gfx::Color(0, 0, 0, 1),
                                                                 {2, 2});
    // The canvas grows by the offset: 4 + 2 = 6 on both sides. The shape covers 0 to 4 and the
    // shadow 2 to 6.
    EXPECT_EQ(shadowed->size(), (gfx::Size{6, 6}));
    EXPECT_EQ(shadowed->pixelAtPoint({1, 1}), kBlue);
    EXPECT_EQ(shadowed->pixelAtPoint({5, 5}), (gfx::Pixel{0, 0, 0, 255}));
    // Right of the shape and above the shadow, so neither covers this point.
    EXPECT_EQ(shadowed->pixelAtPoint({5, 0.5}).a, 0);
    // Left and up: the shape moves right and down to make room.
    auto other = Extensions::imageBySettingColorOnFilledAreas(square, gfx::Color(0, 0, 1, 1), gfx::Color(0, 0, 0, 1),
                                                              {-2, -2});
    // Now the shape covers 2 to 6 and the shadow 0 to 4, so nothing is cut off at the top left.
    EXPECT_EQ(other->pixelAtPoint({5, 5}), kBlue);
    EXPECT_EQ(other->pixelAtPoint({0.5, 0.5}), (gfx::Pixel{0, 0, 0, 255}));

    // The hard shadow counts its offset upwards, on a canvas of whole points.
    auto hard = Extensions::imageByCastingShadowWithColor(square, gfx::Color(0, 0, 0, 1), {2.7, 2});
    // 4 + 2.7 = 6.7 is cut to 6 points.
    EXPECT_EQ(hard->size(), (gfx::Size{6, 6}));
    EXPECT_EQ(hard->scale(), 1);
    // Pixel rows count from the top: the image fills rows 2 to 5, so (1, 4) is inside it and (5,
    // 1) can only be shadow.
    EXPECT_EQ(hard->pixelAt(1, 4), kRed) << "the image at the bottom-left origin";
    EXPECT_EQ(hard->pixelAt(5, 1).a, 255) << "its shadow up and right";
    EXPECT_EQ(hard->pixelAt(5, 1).r, 0);
}

// The first row of the result is the last row of the view, and the height says how many rows are
// taken from the bottom edge up.
TEST_F(ImageUtilitiesTest, AReflectionHangsUpsideDown) {
    std::vector<gfx::Pixel> pixels = {kRed, kRed, kBlue, kBlue};  // 2 x 2: red above blue
    auto view = ui::View::make<ui::ImageView>(gfx::Rect(0, 0, 2, 2));
    view->setImage(std::make_shared<gfx::Image>(2, 2, 1, std::move(pixels)));
    // A height of 0 leaves nothing to draw and gives null, not an empty image.
    EXPECT_FALSE(reflection::reflectedImageWithHeight(*view, 0));
    auto mirrored = reflection::reflectedImageWithHeight(*view, 2);
    ASSERT_TRUE(mirrored);
    EXPECT_EQ(mirrored->pixelAt(0, 0), kBlue);
    EXPECT_EQ(mirrored->pixelAt(1, 1), kRed);
    auto band = reflection::reflectedImageWithHeight(*view, 1);
    EXPECT_EQ(band->pixelHeight(), 1);
    EXPECT_EQ(band->pixelAt(0, 0), kBlue) << "the bottom edge first";
}

// googletest builds a new fixture for each test, so answers and recorded requests do not carry
// over from one to the next.
class AsyncLoadingTest : public test::RadioTest {
protected:
    TestHttpServer server;
    // The width of 3 pixels tells this picture from the placeholders, which are 1 wide, and from
    // the fast one below, which is 2 wide.
    std::string png() const {
        auto data = gfx::Image::filled(3, 2, kBlue)->pngData();
        return std::string(data.begin(), data.end());
    }
};

TEST_F(AsyncLoadingTest, ThePlaceholderStandsUntilThePictureArrives) {
    server.answer("/pic.png", TestHttpServer::Answer::text(png(), "image/png"));
    auto view = ui::View::make<ui::ImageView>();
    auto placeholder = gfx::Image::filled(1, 1, kRed);
    int successes = 0;
    gfx::ImagePtr delivered;
    // The callback must find the picture already in the view. An ASSERT in the lambda leaves only
    // the lambda, so the test itself checks the delivered image again.
    AsyncLoading::setImageWithURL(view, server.url("/pic.png"), placeholder,
                                  [&](const net::HttpRequest& request, const std::optional<net::HttpResponse>& response,
                                      const gfx::ImagePtr& image) {
                                      ++successes;
                                      delivered = image;
                                      EXPECT_EQ(request.header("Accept"), "image/*");
                                      ASSERT_TRUE(response);
                                      EXPECT_EQ(response->statusCode, 200);
                                      EXPECT_EQ(view->image(), image) << "set before the callback";
                                  });
    // Has to come before runUntil: the placeholder is set within the call itself, before any
    // answer is handled.
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(runUntil([&] { return successes > 0; }));
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->pixelWidth(), 3);
    // Looks at the server's side as well: one request went out, with the Accept header and without
    // cookies.
    auto requests = server.requestsFor("/pic.png");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Accept"), "image/*");
    EXPECT_FALSE(requests[0].header("Cookie"));
}

TEST_F(AsyncLoadingTest, AFailureKeepsWhatTheViewShows) {
    server.answer("/missing.png", TestHttpServer::Answer::withStatus(404));
    auto view = ui::View::make<ui::ImageView>();
    auto placeholder = gfx::Image::filled(1, 1, kRed);
    // Null until the failure callback runs, which makes it the condition to wait for.
    base::ErrorPtr error;
    // The empty braces are the success callback; a failed load with none given must still reach
    // the failure callback.
    AsyncLoading::setImageWithURL(view, server.url("/missing.png"), placeholder, {},
                                  [&](const net::HttpRequest&, const std::optional<net::HttpResponse>& response,
                                      const base::ErrorPtr& e) {
                                      error = e;
                                      ASSERT_TRUE(response);
                                      EXPECT_EQ(response->statusCode, 404);
                                  });
    ASSERT_TRUE(runUntil([&] { return error != nullptr; }));
    EXPECT_EQ(view->image(), placeholder);
    // Must be checked before the second load, which does write this text. Loading into a view
    // leaves the console alone, while getImageWithURL logs the failure and also reports it.
    EXPECT_FALSE(base::SystemConsole::contains("Image error"));

    base::ErrorPtr viewless;
    AsyncLoading::getImageWithURL(server.url("/missing.png"), {},
                                  [&](const net::HttpRequest&, const std::optional<net::HttpResponse>&,
                                      const base::ErrorPtr& e) { viewless = e; });
    ASSERT_TRUE(runUntil([&] { return viewless != nullptr; }));
    EXPECT_TRUE(base::SystemConsole::contains("Image error: "));
}

// The slow answer is asked for first and would arrive last. If the second call did not put it out
// of action, it would overwrite the newer picture.
TEST_F(AsyncLoadingTest, ANewCallForTheViewReplacesTheOneBefore) {
    auto slow = TestHttpServer::Answer::text(png(), "image/png");
    slow.delay = 0.3;
    server.answer("/slow.png", slow);
    std::vector<gfx::Pixel> two = {kRed, kRed};
    auto data = std::make_shared<gfx::Image>(2, 1, 1, two)->pngData();
    server.answer("/fast.png", TestHttpServer::Answer::text(std::string(data.begin(), data.end()), "image/png"));
    auto view = ui::View::make<ui::ImageView>();
    std::vector<std::string> heard;
    auto note = [&](std::string what) {
        // The text is captured by copy, since the parameter is gone once note returns; heard is a
        // local of the test and outlives the callbacks.
        return [&heard, what](const net::HttpRequest&, const std::optional<net::HttpResponse>&, const gfx::ImagePtr&) {
            heard.push_back(what);
        };
    };
    AsyncLoading::setImageWithURL(view, server.url("/slow.png"), nullptr, note("slow"));
    AsyncLoading::setImageWithURL(view, server.url("/fast.png"), nullptr, note("fast"));
    ASSERT_TRUE(runUntil([&] { return !heard.empty(); }));
    // The condition is never true, so this just lets 0.5 s pass, longer than the slow answer's 0.3
    // s. A late callback would show up in heard.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(heard, (std::vector<std::string>{"fast"}));
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->pixelWidth(), 2);

    // A view gone before its picture: the callback still hears it.
    AsyncLoading::setImageWithURL(ui::View::make<ui::ImageView>(), server.url("/slow.png"), nullptr, note("gone"));
    // One entry is there already from the fast picture, so the second is this one.
    ASSERT_TRUE(runUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard.back(), "gone");
}

}  // namespace
}  // namespace radio
