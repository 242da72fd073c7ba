/*
 * Exercises image decoding, encoding, size limits and filters against pixels and error codes known
 * in advance. Small images are built in memory or read from the test corpus, pass through Image or
 * ImageFilters, and are then compared exactly, or within a tolerance where the work is lossy or
 * rounded. Size limits are tried with bare PNG headers, so a claim of thousands of pixels a side
 * needs no large file. Decoding reports failure through a result that carries an error, while
 * deferredPng, named lookup and the filters answer with null, and the tests follow that split.
 */
#include "base/SystemConsole.h"
#include "gfx/Image.h"
#include "gfx/ImageFilters.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx {
namespace {

class ImageTest : public radio::test::RadioTest {};

// Six pixels in row order at scale 2, so the image measures 1.5 x 1 points. The low alphas are
// deliberate test values: white at alpha 0 and {1, 2, 3, 4} would lose their colour if a codec
// multiplied it by alpha and divided it out again, since 3 * 4 / 255 rounds to 0.
ImagePtr threeByTwo() {
    std::vector<Pixel> px = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                             {10, 20, 30, 128}, {255, 255, 255, 0}, {1, 2, 3, 4}};
    return std::make_shared<Image>(3, 2, 2, std::move(px));
}

// Appends the highest byte first, the order PNG uses for its numbers: 13 becomes 0, 0, 0, 13. The
// cast keeps the low eight bits of each shifted value.
void putBigEndian(base::Data& d, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) d.push_back(std::uint8_t(v >> s));
}

// A PNG header that claims the given size; the body after it is missing.
base::Data pngHeader(std::uint32_t w, std::uint32_t h) {
    base::Data d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Length of the IHDR body: four bytes of width, four of height and the five bytes added below.
    // Type and CRC are not counted, so a change to the body must change this number as well.
    putBigEndian(d, 13);
    for (char c : std::string("IHDR")) d.push_back(std::uint8_t(c));
    putBigEndian(d, w);
    putBigEndian(d, h);
    d.insert(d.end(), {8, 6, 0, 0, 0});
    putBigEndian(d, 0);  // CRC, not checked
    return d;
}

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndTheScaleGivesTheSize) {
    auto image = threeByTwo();
    EXPECT_EQ(image->size(), (Size{1.5, 1}));
    // The scale is handed in by the caller, since the expected size in points follows from it and
    // not from the encoded pixels.
    auto decoded = Image::decode(image->pngData(), 2);
    ASSERT_TRUE(decoded.ok()) << decoded.error->description();
    EXPECT_EQ(decoded.image->pixels(), image->pixels());
    EXPECT_EQ(decoded.image->scale(), 2);
    EXPECT_EQ(decoded.image->pixelAt(3, 0), Pixel{}) << "outside the image is clear";
    // A decoded PNG gives its own bytes back, in its copies too.
    EXPECT_EQ(decoded.image->pngData(), image->pngData());
    // A new scale changes only how many points the pixels cover, so the encoded bytes must stay
    // the same.
    EXPECT_EQ(decoded.image->withScale(1)->pngData(), image->pngData());
}

TEST_F(ImageTest, JpegEncodingDecodesCloseToTheColours) {
    auto image = Image::filled(16, 16, Pixel{200, 100, 50, 255});
    auto jpeg = image->jpegData(0.9);
    // Guards the two index reads below, which look for the marker that starts a JPEG stream.
    ASSERT_GT(jpeg.size(), 3u);
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);
    auto decoded = Image::decode(jpeg);
    ASSERT_TRUE(decoded.ok());
    const Pixel p = decoded.image->pixelAt(8, 8);
    // JPEG is lossy, so even a flat colour may come back a few steps off. Alpha is exact because
    // JPEG has none and the decoder has to fill in 255.
    EXPECT_NEAR(p.r, 200, 4);
    EXPECT_NEAR(p.g, 100, 4);
    EXPECT_NEAR(p.b, 50, 4);
    EXPECT_EQ(p.a, 255);
    EXPECT_LT(image->jpegData(0.1).size(), image->jpegData(1.0).size());
}

TEST_F(ImageTest, BadBodiesAreErrorsNeverCrashes) {
    base::Data png = threeByTwo()->pngData();
    // Half the file still holds the PNG signature, so the failure expected is DecodeFailed and not
    // UnknownFormat.
    base::Data truncated(png.begin(), png.begin() + long(png.size() / 2));
    base::Data huge = pngHeader(4, 4);
    // The header claims a harmless 4 x 4, which leaves the length, one byte over the limit, as the
    // sole reason for TooLarge.
    huge.resize(Image::kMaxEncodedBytes + 1, 0);
    struct Case {
        const char* name;
        base::Data bytes;
        int code;
    } cases[] = {
        {"empty", {}, Image::UnknownFormat},
        {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, Image::UnknownFormat},
        {"truncated png", truncated, Image::DecodeFailed},
        {"over 8192 wide", pngHeader(8193, 10), Image::TooLarge},
        {"over 8192 high", pngHeader(10, 8193), Image::TooLarge},
        {"body over 20 MB", huge, Image::TooLarge},
        {"jpeg marker only", {0xff, 0xd8, 0xff, 0xe0, 0, 0}, Image::DecodeFailed},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        auto r = Image::decode(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name;
        // An ASSERT inside the lambda leaves only the lambda, which keeps the null error from
        // being read for this row.
        ASSERT_TRUE(r.error) << c.name;
        EXPECT_EQ(r.error->code(), c.code) << c.name;
        EXPECT_EQ(r.error->domain(), Image::kErrorDomain);
    });
    // The header has no body, so decoding still fails and an error is there to read. What matters
    // is that its code is not the size limit's.
    EXPECT_TRUE(Image::decode(pngHeader(8192, 1)).error->code() != Image::TooLarge) << "8192 itself is allowed";
}

TEST_F(ImageTest, HostileBodiesFailBeforeTheirPixelsAreTaken) {
    using radio::test::corpusFile;
    auto bytesOf = [](const std::string& s) { return base::Data(s.begin(), s.end()); };
    struct Case {
        const char* seed;
        int code;
        const char* message;  // part of the error's text
    } cases[] = {
        // A Huffman table that claims 4130 bytes and ends after two.
        {"image/jpeg-huffman-table-overrun.jpg", Image::DecodeFailed, "could not be decoded"},
        // 8192 x 8192 fits each side, not the pixel budget (256 MB decoded).
        {"image/png-header-8192x8192.png", Image::TooLarge, "4096 x 4096"},
        {"image/progressive-600-scans.jpg", Image::DecodeFailed, "more than 500 scans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        auto r = Image::decode(bytesOf(corpusFile(c.seed)));
        // Stops before the error is read, as a decode that succeeded would have none.
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error->code(), c.code);
        EXPECT_NE(r.error->description().find(c.message), std::string::npos) << r.error->description();
    }
    auto header = bytesOf(corpusFile("image/png-header-8192x8192.png"));
    // Reading the header gives the claimed size even when it is over the limits; judging it is
    // left to fitsLimits. Here 8192 * 8192 * 4 is 268,435,456 bytes.
    auto size = Image::pixelSize(header.data(), header.size());
    ASSERT_TRUE(size);
    EXPECT_EQ(size->decodedBytes(), 8192ull * 8192 * 4);
    EXPECT_FALSE(Image::fitsLimits(*size));
    EXPECT_TRUE(Image::fitsLimits({4096, 4096}));
    // 8192 * 2048 and 4096 * 4096 are both 16,777,216 pixels, exactly the budget, so the limit is
    // inclusive. 4097 x 4096 below is 4,096 pixels over it though each side is allowed.
    EXPECT_TRUE(Image::fitsLimits({8192, 2048})) << "a wide image within the budget";
    EXPECT_FALSE(Image::fitsLimits({8193, 1}));
    EXPECT_EQ(Image::decode(pngHeader(4097, 4096)).error->code(), Image::TooLarge);
}

TEST_F(ImageTest, EveryKindOfPngAndJpegDecodesToStraightRgba) {
    using radio::test::corpusFile;
    struct Case {
        const char* seed;
        int width, height;
    } cases[] = {
        {"image/small.png", 4, 3},         {"image/grey16.png", 2, 2},        {"image/small.jpg", 8, 8},
        {"image/progressive.jpg", 16, 8}, {"image/grey.jpg", 8, 4},          {"image/cmyk.jpg", 8, 8},
        // Damage the decoder reads past, and so must the header reader that
        // the image downloader budgets decodes by.
        {"image/jpeg-stray-bytes-before-frame.jpg", 8, 4}, {"image/jpeg-empty-adobe-segment.jpg", 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::string bytes = corpusFile(c.seed);
        auto r = Image::decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(r.ok()) << r.error->description();
        EXPECT_EQ(r.image->pixelWidth(), c.width);
        EXPECT_EQ(r.image->pixelHeight(), c.height);
        // The header reader must agree with the full decoder on each seed, or a budget worked out
        // from the header would be wrong for the image that is then decoded.
        auto size = Image::pixelSize(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, std::uint32_t(c.width));
        EXPECT_EQ(size->height, std::uint32_t(c.height));
        EXPECT_EQ(r.image->pixelAt(0, 0).a, 255);
    }
    const std::string smallPng = corpusFile("image/small.png");
    auto png = Image::decode(base::Data(smallPng.begin(), smallPng.end()));
    ASSERT_TRUE(png.ok());
    // The last pixel of the 4 x 3 image, so a slip in row order or row length would show here.
    EXPECT_EQ(png.image->pixelAt(3, 2), (Pixel{180, 160, 200, 255}));
}

TEST_F(ImageTest, NamedImagesComeFromTheBundleOnly) {
    EXPECT_EQ(Image::named("no-such-image"), nullptr);
    EXPECT_FALSE(Image::contentsOfFile(home() + "/missing.png").ok());
}

// A deferred PNG knows its size from the header and decodes on first ask.
TEST_F(ImageTest, ADeferredPngDecodesWhenItsPixelsAreFirstAskedFor) {
    const base::Data png = threeByTwo()->pngData();
    auto image = Image::deferredPng(png.data(), png.size(), 2, "three");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{1.5, 1}));
    EXPECT_EQ(image->pngData(), png);
    // The copy is asked for its pixels before the original has been, so deferral has to work
    // through withScale too. (2, 1) is the sixth pixel of the source.
    EXPECT_EQ(image->withScale(1)->pixelAt(2, 1), (Pixel{1, 2, 3, 4}));
    EXPECT_EQ(image->pixels(), threeByTwo()->pixels());

    // A header without a body: the size stands, the pixels come out clear.
    const base::Data header = pngHeader(4, 3);
    auto broken = Image::deferredPng(header.data(), header.size(), 1, "broken");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->pixels(), std::vector<Pixel>(12, Pixel{}));
    // Since the pixels come too late for an error to be returned, the failure is reported on the
    // console under the name given above.
    EXPECT_TRUE(base::SystemConsole::contains("broken could not be decoded"));

    // 100000 x 2 is just 200,000 pixels, well within the pixel budget, so it is the limit on a
    // side that refuses it. This happens at creation, before any pixels are asked for.
    const base::Data huge = pngHeader(100000, 2);
    EXPECT_EQ(Image::deferredPng(huge.data(), huge.size(), 1, "huge"), nullptr);
    const base::Data text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_EQ(Image::deferredPng(text.data(), text.size(), 1, "text"), nullptr);
}

TEST_F(ImageTest, SaturationAndDesaturation) {
    auto image = std::make_shared<Image>(2, 1, 1, std::vector<Pixel>{{255, 0, 0, 255}, {40, 80, 120, 100}});
    auto grey = ImageFilters::desaturate(image);
    // 0.2125 * 255 is 54.19, which rounds to 54 in all three channels.
    EXPECT_EQ(grey->pixelAt(0, 0), (Pixel{54, 54, 54, 255})) << "luminance of pure red";
    EXPECT_EQ(grey->pixelAt(1, 0).a, 100) << "alpha untouched";
    EXPECT_EQ(ImageFilters::saturation(image, 1)->pixels(), image->pixels());
    // Each channel moves to twice its distance from the luminance. The second pixel's is about
    // 74.4, so red goes from 40 to about 5.6 and blue from 120 to about 165.6. Pure red would
    // reach about 456, with green and blue below zero, hence the clamp.
    auto strong = ImageFilters::saturation(image, 2);
    EXPECT_EQ(strong->pixelAt(0, 0), (Pixel{255, 0, 0, 255})) << "clamped";
    EXPECT_LT(strong->pixelAt(1, 0).r, 40);
    EXPECT_GT(strong->pixelAt(1, 0).b, 120);
    EXPECT_EQ(ImageFilters::saturation(nullptr, 0), nullptr);
}

TEST_F(ImageTest, SaturationMatchesItsFormulaWithinABytesRounding) {
    std::vector<Pixel> px;
    // Makes 52 pixels whose channels run up, run down and wrap round: v = 40 gives 40, 215 and 280
    // % 256 = 24.
    for (int v = 0; v < 256; v += 5) px.push_back(Pixel{std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v * 7 % 256), 255});
    auto image = std::make_shared<Image>(int(px.size()), 1, 1, px);
    // Covers grey at 0, partial and stronger saturation, a negative factor that flips colours
    // about their luminance, and 100, which drives most channels into the clamp.
    for (double s : {0.0, 0.1, 0.3, 0.5, 1.5, 2.0, -1.0, 100.0}) {
        auto out = ImageFilters::saturation(image, s);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const Pixel p = px[i], q = out->pixels()[i];
            const double lum = 0.2125 * p.r + 0.7154 * p.g + 0.0721 * p.b;
            const auto expected = [&](int c) { return std::clamp(lum + (c - lum) * s, 0.0, 255.0); };
            EXPECT_NEAR(q.r, expected(p.r), 1) << "s " << s << " pixel " << i;
            EXPECT_NEAR(q.g, expected(p.g), 1) << "s " << s << " pixel " << i;
            EXPECT_NEAR(q.b, expected(p.b), 1) << "s " << s << " pixel " << i;
            EXPECT_EQ(q.a, p.a);
        }
    }
}

TEST_F(ImageTest, GaussianBlurSpreadsSymmetricallyAndKeepsFlatAreas) {
    std::vector<Pixel> px(25, Pixel{0, 0, 0, 255});
    // Index 12 is 2 * 5 + 2, the centre, so the equal neighbours checked below must come out
    // equal.
    px[12] = Pixel{255, 255, 255, 255};
    auto dot = std::make_shared<Image>(5, 5, 1, px);
    auto blurred = ImageFilters::gaussianBlur(dot, 1);
    const int centre = blurred->pixelAt(2, 2).r;
    EXPECT_LT(centre, 255);
    EXPECT_GT(centre, blurred->pixelAt(1, 2).r);
    EXPECT_GT(blurred->pixelAt(1, 2).r, blurred->pixelAt(0, 2).r);
    EXPECT_EQ(blurred->pixelAt(1, 2), blurred->pixelAt(3, 2));
    EXPECT_EQ(blurred->pixelAt(2, 1), blurred->pixelAt(2, 3));
    EXPECT_EQ(blurred->pixelAt(1, 2), blurred->pixelAt(2, 1));
    int total = 0;
    for (const auto& p : blurred->pixels()) total += p.r;
    // Rounding 25 pixels by up to half a step each can shift the sum by about 12.
    EXPECT_NEAR(total, 255, 12) << "light is spread, not lost";

    auto flat = Image::filled(6, 6, Pixel{10, 200, 30, 255});
    // Exact equality includes the border, so the blur must not mix in darkness from beyond the
    // edge. Radius 0 hands back the same image object.
    EXPECT_EQ(ImageFilters::gaussianBlur(flat, 3)->pixels(), flat->pixels());
    EXPECT_EQ(ImageFilters::gaussianBlur(flat, 0), flat);
    // Clear pixels add no dark fringe to a coloured half.
    std::vector<Pixel> half(8, Pixel{});
    // Fills the top row of the 4 x 2 image and leaves the bottom one clear. A bottom pixel then
    // takes full red with partial alpha, which holds only if colours are weighted by alpha while
    // blurring.
    for (int i = 0; i < 4; ++i) half[std::size_t(i)] = Pixel{255, 0, 0, 255};
    auto edge = ImageFilters::gaussianBlur(std::make_shared<Image>(4, 2, 1, half), 1);
    EXPECT_EQ(edge->pixelAt(1, 1).r, 255);
    EXPECT_LT(edge->pixelAt(1, 1).a, 255);
}

TEST_F(ImageTest, CropIsClampedToTheImage) {
    auto image = Image::filled(10, 8, Pixel{1, 2, 3, 255}, 2);  // 5 x 4 points
    auto inside = ImageFilters::crop(image, Rect(1, 1, 2, 2));
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->pixelWidth(), 4);
    EXPECT_EQ(inside->scale(), 2);
    // In points, x 4 to 14 is cut to 4 to 5 and y -2 to 8 to 0 to 4. The remaining 1 x 4 points
    // are 2 x 8 pixels at scale 2.
    auto over = ImageFilters::crop(image, Rect(4, -2, 10, 10));
    ASSERT_TRUE(over);
    EXPECT_EQ(over->pixelWidth(), 2);
    EXPECT_EQ(over->pixelHeight(), 8);
    // Starts past the right edge at 5 points, so nothing overlaps and the answer is null instead
    // of an empty image. A null rectangle and one with a NaN origin get the same answer.
    EXPECT_EQ(ImageFilters::crop(image, Rect(6, 0, 2, 2)), nullptr);
    EXPECT_EQ(ImageFilters::crop(image, Rect::null()), nullptr);
    EXPECT_EQ(ImageFilters::crop(image, Rect(std::nan(""), 0, 2, 2)), nullptr);
}

}  // namespace
}  // namespace gfx
