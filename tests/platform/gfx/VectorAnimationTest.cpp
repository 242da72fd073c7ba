/*
 * Checks the way from JSON text to drawn pixels, using an animation small enough that the place of
 * its square can be worked out by hand. Loading gives a result holding either an animation or an
 * error. The tests read the animation's timing, turn progress into a frame index, and draw frames
 * as images or into a context, where sampled pixels show what landed where. Others cover the error
 * codes of failed loads and the sharing of animations loaded by name.
 */
#include "gfx/VectorAnimation.h"

#include "gfx/ImageContext.h"

#include "support/RadioTest.h"

#include <cmath>
#include <limits>

namespace gfx {
namespace {

class VectorAnimationTest : public radio::test::RadioTest {};

// A 40-point canvas with a 10-point red square that slides from the left
// edge (x 2 to 12) to the right (28 to 38) over ten frames at ten a second.
const char* const kSlidingSquare = R"({"v":"5.5.0","fr":10,"ip":0,"op":10,"w":40,"h":40,"nm":"slide","ddd":0,"assets":[],
"layers":[{"ty":4,"ind":1,"nm":"square","sr":1,
 "ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[0,0,0]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},
 "ao":0,"ip":0,"op":10,"st":0,"bm":0,
 "shapes":[{"ty":"gr","it":[
  {"ty":"sh","ks":{"a":1,"k":[{"t":0,"i":{"x":1,"y":1},"o":{"x":0,"y":0},
    "s":[{"c":true,"v":[[2,15],[12,15],[12,25],[2,25]],"i":[[0,0],[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0],[0,0]]}],
    "e":[{"c":true,"v":[[28,15],[38,15],[38,25],[28,25]],"i":[[0,0],[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0],[0,0]]}]},{"t":9}]}},
  {"ty":"fl","c":{"a":0,"k":[1,0,0,1]},"o":{"a":0,"k":100},"r":1},
  {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}]}]})";

// Limits instead of exact values leave room for rounding in the renderer, while the alpha limit
// rejects a transparent pixel.
bool isRed(Pixel p) { return p.r > 200 && p.g < 50 && p.b < 50 && p.a > 200; }

TEST_F(VectorAnimationTest, AFileGivesItsCanvasFramesAndTimes) {
    auto result = VectorAnimation::fromJSON(kSlidingSquare, "slide");
    ASSERT_TRUE(result) << result.error()->description();
    const auto& animation = *result;
    EXPECT_EQ(animation->size(), (Size{40, 40}));
    EXPECT_EQ(animation->frameRate(), 10);
    EXPECT_EQ(animation->frameCount(), 10u);
    EXPECT_DOUBLE_EQ(animation->duration(), 1.0);
    // The rows fit progress times the last index, 9, rounded to the nearest frame: 0.04 gives 0.36
    // and frame 0, 0.06 gives 0.54 and frame 1, 0.5 gives 4.5 and frame 5. Values outside 0 to 1
    // are clamped, infinity included, and NaN falls back to the first frame.
    const struct {
        double progress;
        std::size_t frame;
    } cases[] = {{0, 0}, {0.5, 5}, {1, 9}, {0.04, 0}, {0.06, 1}, {-1, 0}, {7, 9},
                 {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 9}};
    for (const auto& c : cases) EXPECT_EQ(animation->frameAtProgress(c.progress), c.frame) << c.progress;
}

TEST_F(VectorAnimationTest, FramesAreDrawnWhereTheirShapesStandAndFillTheSizeAsked) {
    auto animation = *VectorAnimation::fromJSON(kSlidingSquare, "slide");
    auto first = animation->frameImage(0, {40, 40}, 2);
    auto last = animation->frameImage(9, {40, 40}, 2);
    ASSERT_TRUE(first && last);
    // 40 points at scale 2 make 80 pixels, but the samples below are still given in points.
    EXPECT_EQ(first->pixelWidth(), 80);
    EXPECT_EQ(first->scale(), 2);
    // The square spans y 15 to 25, so y 20 crosses its middle; x 7 and x 33 are its centres in the
    // first and the last frame.
    EXPECT_TRUE(isRed(first->pixelAtPoint({7, 20})));
    EXPECT_EQ(first->pixelAtPoint({33, 20}).a, 0);
    EXPECT_EQ(last->pixelAtPoint({7, 20}).a, 0);
    EXPECT_TRUE(isRed(last->pixelAtPoint({33, 20})));
    // The key frames lie at 0 and 9, 26 points apart, so at frame 5 the square has moved 26 * 5 /
    // 9, about 14.4, and covers x 16.4 to 26.4.
    EXPECT_TRUE(isRed(animation->frameImage(5, {40, 40}, 1)->pixelAtPoint({20, 20}))) << "half-way in the middle";
    EXPECT_EQ(animation->frameImage(42, {40, 40}, 1)->pixels(), animation->frameImage(9, {40, 40}, 1)->pixels())
        << "a frame beyond the last shows the last";

    // Into a context: scaled to the rectangle, at the context's resolution.
    ImageContext context({80, 40}, false, 2);
    animation->drawFrame(context, 9, Rect(40, 0, 40, 40));
    auto drawn = context.image();
    // The rectangle starts at x 40 and keeps the canvas size, so the square's centre at 33 lands
    // at 73.
    EXPECT_TRUE(isRed(drawn->pixelAtPoint({73, 20})));
    // This is where the square would appear if the rectangle's origin were ignored.
    EXPECT_EQ(drawn->pixelAtPoint({33, 20}).a, 0) << "nothing outside the rectangle";

    // A zero, a negative and an excessive side each give no image.
    for (Size size : {Size{0, 40}, Size{40, -1}, Size{1e6, 10}})
        EXPECT_FALSE(animation->frameImage(0, size, 1)) << size.width << "x" << size.height;
}

TEST_F(VectorAnimationTest, WhatCannotBeReadIsAnErrorValue) {
    // Beyond text of the wrong form, the last two rows are well-formed JSON with unusable timing:
    // "op" equal to "ip" leaves no frames, and a frame rate of zero leaves no duration to compute.
    for (const char* text : {"", "not json", "{}", "[1,2]", R"({"v":"5.5.0","fr":10,"ip":0,"op":0,"w":40,"h":40,"layers":[]})",
                             R"({"v":"5.5.0","fr":0,"ip":0,"op":10,"w":40,"h":40,"layers":[]})"}) {
        auto result = VectorAnimation::fromJSON(text, "broken");
        ASSERT_FALSE(result) << text;
        EXPECT_EQ(result.error()->domain(), VectorAnimation::kErrorDomain);
        EXPECT_EQ(result.error()->code(), VectorAnimation::Unreadable);
    }
    auto missing = VectorAnimation::contentsOfFile(home() + "/none.json");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error()->code(), VectorAnimation::NotFound);
    // "pause" loads by its plain name in the next test, yet the same word behind a path is not
    // found.
    for (const char* name : {"no-such-animation", "", "../animations/pause"}) {
        auto named = VectorAnimation::named(name);
        ASSERT_FALSE(named) << name;
        EXPECT_EQ(named.error()->code(), VectorAnimation::NotFound);
    }
}

TEST_F(VectorAnimationTest, TheBundlesAnimationsAreReadOnceByName) {
    auto pause = VectorAnimation::named("pause");
    ASSERT_TRUE(pause) << pause.error()->description();
    // Compares the pointers, not the contents, so a second parse of the same file would fail here.
    EXPECT_EQ(VectorAnimation::named("pause").value(), pause.value()) << "kept";
    EXPECT_EQ(pause.value()->size(), (Size{40, 40}));
}

}  // namespace
}  // namespace gfx
