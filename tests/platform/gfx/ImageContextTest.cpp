/*
 * Checks the drawing context by drawing into small bitmaps and reading the pixels back. image()
 * gives a copy and lets drawing go on, while takeImage() hands the bitmap over and leaves the
 * context empty, so the order of the two matters. An image taken from a context holds
 * premultiplied pixels and one built from a pixel list holds straight ones; later tests require
 * both to look the same when drawn or written. The last test covers images whose drawing is put
 * off until their pixels are needed.
 */
#include "gfx/ImageContext.h"

#include "support/RadioTest.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace gfx {
namespace {

class ImageContextTest : public radio::test::RadioTest {};

const Color kRed(1, 0, 0, 1);

TEST_F(ImageContextTest, ArcsTurnTheWayTheyAreAskedOnScreen) {
    // With y growing downwards, (16, 26) lies 10 below the centre and (16, 6) 10 above it, both in
    // the middle of the 4 wide stroke of radius 10. Each row thus checks that one half is painted
    // and the other is left clear.
    struct Case {
        bool clockwise;
        Point painted;
        Point untouched;
    } cases[] = {
        {true, {16, 26}, {16, 6}},   // 0 to pi clockwise passes below the centre
        {false, {16, 6}, {16, 26}},  // counter-clockwise passes above
    };
    for (const auto& c : cases) {
        ImageContext ctx({32, 32}, false, 1);
        ctx.setStrokeColor(kRed);
        ctx.setLineWidth(4);
        ctx.addArc({16, 16}, 10, 0, M_PI, c.clockwise);
        ctx.strokePath();
        auto image = ctx.image();
        EXPECT_EQ(image->pixelAtPoint(c.painted), (Pixel{255, 0, 0, 255})) << c.clockwise;
        EXPECT_EQ(image->pixelAtPoint(c.untouched).a, 0) << c.clockwise;
        EXPECT_EQ(image->pixelAtPoint({16, 16}).a, 0) << "centre";
        EXPECT_TRUE(ctx.isPathEmpty()) << "stroking uses the path up";
    }
}

TEST_F(ImageContextTest, ScaleMultipliesPixelsAndOpaqueContextsStartBlack) {
    ImageContext ctx({10, 5}, true, 2);
    auto image = ctx.image();
    EXPECT_EQ(image->pixelWidth(), 20);
    EXPECT_EQ(image->pixelHeight(), 10);
    EXPECT_EQ(image->size(), (Size{10, 5}));
    EXPECT_EQ(image->pixelAt(3, 3), (Pixel{0, 0, 0, 255}));
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(0, 0, 1, 1));
    // The image is fetched again because the earlier one is a copy from before the fill. At scale
    // 2 the one-point square covers pixels 0 and 1 each way, so (1, 1) is red and (2, 2) still
    // black.
    image = ctx.image();
    EXPECT_EQ(image->pixelAt(1, 1), (Pixel{255, 0, 0, 255})) << "a point is two pixels";
    EXPECT_EQ(image->pixelAt(2, 2), (Pixel{0, 0, 0, 255}));
    // A size that is not a number gives an empty bitmap, and filling it must do no harm.
    ImageContext broken({std::nan(""), 1e12}, false, 1);
    broken.fillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(broken.image()->pixelWidth(), 0) << "no number, no bitmap";
    EXPECT_EQ(broken.image()->pixelHeight(), 0);
}

TEST_F(ImageContextTest, BlendModesAndAlpha) {
    ImageContext ctx({4, 4}, false, 1);
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(0, 0, 4, 4));
    // Half grey multiplied onto red gives 255 * 0.5 = 127.5, expected as 128, and leaves green and
    // blue at zero.
    ctx.setBlendMode(BlendMode::Multiply);
    ctx.setFillColor(Color(0.5, 0.5, 0.5, 1));
    ctx.fillRect(Rect(0, 0, 2, 4));
    // Normal mode has to come back first: blue multiplied with red would be black. At alpha 0.5
    // the blue then mixes with the red about evenly, and the tolerance of 1 allows for rounding.
    ctx.setBlendMode(BlendMode::Normal);
    ctx.setAlpha(0.5);
    ctx.setFillColor(Color(0, 0, 1, 1));
    ctx.fillRect(Rect(3, 0, 1, 4));
    auto image = ctx.image();
    EXPECT_EQ(image->pixelAt(0, 0), (Pixel{128, 0, 0, 255})) << "multiply";
    EXPECT_EQ(image->pixelAt(2, 0), (Pixel{255, 0, 0, 255}));
    const Pixel mixed = image->pixelAt(3, 0);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 127, 1);
    EXPECT_EQ(mixed.a, 255);
}

TEST_F(ImageContextTest, ClipToMaskAndRestoringTheState) {
    // Left half of the mask lets through, right half does not.
    std::vector<Pixel> px;
    // The two columns differ in alpha alone. Stretched over 8 by 4 points, the mask lets through x
    // from 0 to 3 in the upper four rows.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) px.push_back(x == 0 ? Pixel{0, 0, 0, 255} : Pixel{0, 0, 0, 0});
    auto mask = std::make_shared<Image>(2, 2, 1, px);
    ImageContext ctx({8, 8}, false, 1);
    // The state is saved before the mask is set, so restoring it lifts the mask. Without that the
    // green row at y 7, outside the mask's rectangle, could not be painted.
    ctx.saveState();
    ctx.clipToMask(Rect(0, 0, 8, 4), mask);
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(0, 0, 8, 8));
    ctx.restoreState();
    ctx.setFillColor(Color(0, 1, 0, 1));
    ctx.fillRect(Rect(0, 7, 8, 1));
    auto image = ctx.image();
    EXPECT_EQ(image->pixelAt(1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->pixelAt(6, 1).a, 0) << "masked out";
    EXPECT_EQ(image->pixelAt(1, 5).a, 0) << "outside the mask's rectangle";
    EXPECT_EQ(image->pixelAt(6, 7), (Pixel{0, 255, 0, 255})) << "the mask ended with restoreState";
    EXPECT_EQ(image->pixelAt(6, 6).a, 0) << "the fill colour came back too";
}

TEST_F(ImageContextTest, ShadowsFallAtTheirOffsetBehindTheShape) {
    ImageContext ctx({20, 20}, false, 1);
    // The square spans 2 to 8 and its unblurred shadow 7 to 13. So (4, 4) lies in the square
    // alone, (11, 11) in the shadow alone and (15, 15) beyond both.
    ctx.setShadow({5, 5}, 0, Color(0, 0, 1, 1));
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(2, 2, 6, 6));
    auto image = ctx.image();
    EXPECT_EQ(image->pixelAt(4, 4), (Pixel{255, 0, 0, 255})) << "the shape over its shadow";
    EXPECT_EQ(image->pixelAt(11, 11), (Pixel{0, 0, 255, 255})) << "the shadow";
    EXPECT_EQ(image->pixelAt(15, 15).a, 0);
}

TEST_F(ImageContextTest, DrawsImagesStretchedIntoTheirRectangle) {
    auto image = std::make_shared<Image>(2, 1, 1, std::vector<Pixel>{{255, 0, 0, 255}, {0, 0, 255, 255}});
    ImageContext ctx({8, 4}, false, 1);
    ctx.drawImage(image, Rect(0, 0, 8, 4));
    auto out = ctx.image();
    // Two pixels spread over eight columns meet in the middle, so the outermost columns are read,
    // well away from that seam.
    EXPECT_EQ(out->pixelAt(0, 2), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(out->pixelAt(7, 2), (Pixel{0, 0, 255, 255}));
    // Flipped first and drawn bottom-up, as ported drawing code does: upright.
    auto rows = std::make_shared<Image>(1, 2, 1, std::vector<Pixel>{{255, 0, 0, 255}, {0, 0, 255, 255}});
    ImageContext flipped({1, 2}, false, 1);
    // The two calls together map y to 2 - y. Drawing bottom-up turns the image over once more, and
    // the red row ends on top as in the plain drawing below.
    flipped.translate(0, 2);
    flipped.scaleBy(1, -1);
    flipped.drawImage(rows, Rect(0, 0, 1, 2), true);
    EXPECT_EQ(flipped.image()->pixelAt(0, 0), (Pixel{255, 0, 0, 255}));
    ImageContext upright({1, 2}, false, 1);
    upright.drawImage(rows, Rect(0, 0, 1, 2));
    EXPECT_EQ(upright.image()->pixelAt(0, 0), (Pixel{255, 0, 0, 255}));

    ImageContext again({4, 4}, false, 1);
    again.drawImage(out, Rect(0, 0, 4, 4));
    EXPECT_EQ(again.image()->pixelAt(0, 0).r, 255) << "an image out of a context draws again";
}

// Half-covered, half-transparent pixels in several colours: what the
// premultiplied words of a drawing and its straight pixels differ over.
void drawTranslucentShapes(ImageContext& ctx) {
    ctx.setFillColor(Color(0.9, 0.3, 0.1, 0.6));
    ctx.fillEllipse(Rect(1, 1, 13, 9));
    ctx.setFillColor(Color(0.1, 0.5, 1, 0.35));
    // The edges at 4.5 and 3.25 cut through pixels, which leaves some of them partly covered.
    ctx.fillRect(Rect(4.5, 3.25, 10, 6));
}

TEST_F(ImageContextTest, TakingTheImageGivesWhatACopyGivesAndEmptiesTheContext) {
    ImageContext ctx({16, 12}, false, 2);
    drawTranslucentShapes(ctx);
    const auto copy = ctx.image();
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(copy->pixelAt(1, 1).a, 0) << "a copy stays as it was when the context draws on";
    const auto taken = ctx.takeImage();
    EXPECT_EQ(taken->pixelWidth(), 32);
    EXPECT_EQ(taken->scale(), 2);
    EXPECT_EQ(taken->pixelAt(1, 1), (Pixel{255, 0, 0, 255}));
    // At scale 2 the red square covers pixels 0 to 3 each way. From 4 on nothing was drawn after
    // the copy, so both images must agree there.
    for (int y = 4; y < 24; ++y)
        for (int x = 4; x < 32; ++x) ASSERT_EQ(taken->pixelAt(x, y), copy->pixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(taken->pixels().size(), std::size_t(32 * 24));
    // Pixels are stored row by row, 32 to a row, so index 10 * 32 + 12 is the pixel at x 12, y 10.
    EXPECT_EQ(taken->pixels()[std::size_t(10 * 32 + 12)], taken->pixelAt(12, 10)) << "pixels and pixelAt agree";

    // Nothing more reaches the taken bitmap; the context is empty.
    ctx.setFillColor(kRed);
    ctx.fillRect(Rect(0, 0, 16, 12));
    EXPECT_EQ(taken->pixelAt(20, 20), copy->pixelAt(20, 20));
    EXPECT_EQ(ctx.size(), (Size{0, 0}));
    EXPECT_EQ(ctx.image()->pixelWidth(), 0);
    // Taking from an emptied context again still gives an image, one without pixels.
    EXPECT_EQ(ctx.takeImage()->pixelWidth(), 0);
}

TEST_F(ImageContextTest, ADrawnImageDrawsAsItsStraightPixelsDo) {
    ImageContext source({16, 12}, false, 1);
    drawTranslucentShapes(source);
    const auto drawn = source.takeImage();
    // This check and the one on the straight image make sure the two really differ in how they are
    // stored; otherwise comparing them would show nothing.
    ASSERT_TRUE(drawn->premultiplied());
    const auto straight = std::make_shared<Image>(drawn->pixelWidth(), drawn->pixelHeight(), 1, drawn->pixels());
    ASSERT_FALSE(straight->premultiplied());
    EXPECT_EQ(drawn->pngData(), straight->pngData());
    // Draws the image at its own size, scaled down and as a pattern, over a half-transparent
    // ground, so that several ways of reading its pixels take part in the comparison.
    auto paint = [](const ImagePtr& image) {
        ImageContext ctx({20, 20}, false, 1);
        ctx.setFillColor(Color(0.2, 0.8, 0.4, 0.5));
        ctx.fillRect(Rect(0, 0, 20, 20));
        ctx.drawImage(image, Rect(1, 2, 16, 12));
        ctx.drawImage(image, Rect(3, 3, 11, 7));  // scaled down, filtered
        ctx.setFillColor(Color::pattern(image));
        ctx.fillRect(Rect(0, 15, 20, 5));
        return ctx.takeImage();
    };
    const auto a = paint(drawn), b = paint(straight);
    EXPECT_EQ(a->pixels(), b->pixels());
}

// Written a row at a time from the drawing's words: a picture of many rows,
// opaque or not, reads back as the pixels it was drawn with.
TEST_F(ImageContextTest, ADrawnPictureReadsBackFromItsPngAsDrawn) {
    for (const bool opaque : {false, true}) {
        ImageContext ctx({300, 200}, opaque, 2);
        for (int i = 0; i < 40; ++i) {
            // Over the 40 rounds red rises to 0.78, green falls to 0.22 and the alpha climbs from
            // 0.3 to 0.885, which keeps the values in range while giving many mixtures.
            ctx.setFillColor(Color(0.02 * i, 1 - 0.02 * i, 0.5, opaque ? 1 : 0.3 + 0.015 * i));
            ctx.fillEllipse(Rect(7.3 * i, 4.1 * i, 37, 23));
        }
        const auto drawn = ctx.takeImage();
        const base::Data png = drawn->pngData();
        ASSERT_FALSE(png.empty()) << opaque;
        const auto decoded = Image::decode(png, 2);
        ASSERT_TRUE(decoded.image) << opaque;
        // The comparison is exact, so going from premultiplied words to the file and back may not
        // shift a value even by one.
        EXPECT_EQ(decoded.image->pixels(), drawn->pixels()) << opaque;
    }
}

// A put-off drawing: the size at once, the drawing once when something first
// needs the pixels (a copy, a draw, a write, from any thread), the same
// pixels as drawing at once; a drawing that gives nothing shows clear.
TEST_F(ImageContextTest, APutOffDrawingRunsOnceWhenItsPixelsAreFirstNeededAndDrawsTheSame) {
    // The counter is atomic because the drawing may run on one of the threads started below.
    std::atomic<int> drawings = 0;
    auto later = ImageContext::drawnWhenNeeded({16, 12}, false, 2, [&drawings](ImageContext& ctx) {
        ++drawings;
        drawTranslucentShapes(ctx);
    });
    EXPECT_EQ(later->pixelWidth(), 32);
    EXPECT_EQ(later->pixelHeight(), 24);
    EXPECT_EQ(later->size(), (Size{16, 12}));
    // The copy is made while the drawing is still pending, so it has to share that drawing and not
    // start a second one.
    const auto copy = later->withScale(1);
    EXPECT_EQ(drawings, 0) << "nothing drawn for its size or a copy";

    ImageContext now({16, 12}, false, 2);
    drawTranslucentShapes(now);
    const auto drawn = now.takeImage();
    std::vector<std::thread> askers;
    // Four threads ask for a pixel at the same time. One drawing must serve them all, and the
    // pixel itself is of no interest.
    for (int i = 0; i < 4; ++i) askers.emplace_back([&] { (void)later->pixelAt(5, 5); });
    for (auto& t : askers) t.join();
    EXPECT_EQ(drawings, 1);
    EXPECT_EQ(later->pixels(), drawn->pixels());
    EXPECT_EQ(later->pngData(), drawn->pngData());
    EXPECT_EQ(copy->pixels(), drawn->pixels()) << "a copy shares the drawing";
    ImageContext a({20, 20}, false, 1), b({20, 20}, false, 1);
    a.drawImage(later, Rect(1, 2, 11, 7));
    b.drawImage(drawn, Rect(1, 2, 11, 7));
    EXPECT_EQ(a.takeImage()->pixels(), b.takeImage()->pixels());
    EXPECT_EQ(drawings, 1);

    // The function returns a null bitmap, and the image answers with 4 * 3 = 12 clear pixels.
    const auto none = Image::drawnWhenNeeded(4, 3, 1, [] { return std::shared_ptr<const PremultipliedBitmap>(); });
    EXPECT_EQ(none->pixels(), std::vector<Pixel>(12, Pixel{}));
    // With a width of zero there is nothing to draw, so the function is not called and the count
    // stays at 1.
    EXPECT_EQ(ImageContext::drawnWhenNeeded({0, 5}, false, 1, [&drawings](ImageContext&) { ++drawings; })->pixelWidth(), 0);
    EXPECT_EQ(drawings, 1);
}

}  // namespace
}  // namespace gfx
