/*
 * Checks the progress-arc images, the two shared ripple views and the pulsing loader that is
 * attached to a view. The arc tests sample single pixels on the ring or compare whole pixel
 * buffers, and need no views. The ripple and loader tests build real views and move time only
 * through advance(), so each expectation depends on the sum of the advances before it. Loader
 * calls go through LoaderEnabled, which looks up the loader by its view. The application state
 * decides whether a loader pulses, so it must be set before a loader is added.
 */
#include "uikit/ArcImageFactory.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxRipple.h"
#include "uikit/YoxWhiteRipple.h"

#include "ui/Application.h"

#include "support/RadioTest.h"

#include <cmath>

namespace radio {
namespace {

const gfx::Color kRed(1, 0, 0, 1);

// The pixel of the ring at an angle: 0 is 3 o'clock, growing clockwise.
gfx::Pixel ringAt(const gfx::ImagePtr& image, double angle) {
    // In a 44-point image at scale 2, coordinates such as 22 and 41.5 fall exactly on pixel edges.
    // The added 0.01 keeps rounding in cos and sin from tipping a sample into the neighbouring
    // pixel.
    return image->pixelAtPoint({22 + 19.5 * std::cos(angle) + 0.01, 22 + 19.5 * std::sin(angle) + 0.01});
}

// Green and blue must be low as well, because the white ring also has red at 255. The margins
// leave room for blended edge pixels.
bool isRed(gfx::Pixel p) { return p.r > 200 && p.g < 60 && p.b < 60 && p.a > 200; }

TEST(ArcImageFactoryTest, TheArcRunsClockwiseFromTwelveOClock) {
    // Fifty per cent is half a turn, from -pi/2 through 0 to pi/2. The samples stay 0.15 radians
    // off both ends, about 2.9 points along the ring, which keeps them clear of the blended ends.
    auto half = ArcImageFactory::arcWithColor(kRed, 50);
    EXPECT_EQ(half->size(), (gfx::Size{44, 44}));
    EXPECT_EQ(half->scale(), 2);
    EXPECT_TRUE(isRed(ringAt(half, -M_PI / 2 + 0.15))) << "just past 12 o'clock";
    EXPECT_TRUE(isRed(ringAt(half, 0))) << "3 o'clock";
    EXPECT_TRUE(isRed(ringAt(half, M_PI / 2 - 0.15))) << "just before 6 o'clock";
    EXPECT_FALSE(isRed(ringAt(half, M_PI))) << "9 o'clock: the ring only";
    EXPECT_FALSE(isRed(ringAt(half, -M_PI / 2 - 0.15)));
    EXPECT_EQ(half->pixelAtPoint({22, 22}).a, 0) << "nothing inside";

    // The sample lies 0.03 radians before 12 o'clock. At 99.9 the open gap is only about 0.006
    // radians, so the sample is covered; at 99 it is about 0.063 radians and the sample falls
    // inside it. 150 has to close the ring too: wrapped round to 50 it would leave this point
    // bare.
    for (float full : {99.9f, 100.0f, 150.0f})
        EXPECT_TRUE(isRed(ringAt(ArcImageFactory::arcWithColor(kRed, full), -M_PI / 2 - 0.03))) << full;
    EXPECT_FALSE(isRed(ringAt(ArcImageFactory::arcWithColor(kRed, 99.0f), -M_PI / 2 - 0.03))) << "99 is still open";

    auto none = ArcImageFactory::arcWithColor(kRed, 0);
    // Whole buffers are compared, so a negative or NaN progress must give exactly the picture for
    // 0. NaN needs its own check because ordinary comparisons with it are false and a plain clamp
    // can let it through.
    EXPECT_EQ(ArcImageFactory::arcWithColor(kRed, -5)->pixels(), none->pixels());
    EXPECT_EQ(ArcImageFactory::arcWithColor(kRed, std::nanf(""))->pixels(), none->pixels());
    for (double angle = -M_PI; angle < M_PI; angle += 0.5) EXPECT_FALSE(isRed(ringAt(none, angle)));
    EXPECT_GT(ringAt(none, M_PI).a, 0) << "the thin ring is drawn";
}

TEST(ArcImageFactoryTest, WhiteAndBlackArcsDifferOnlyInTheirRing) {
    auto white = ArcImageFactory::whiteArcWithColor(kRed, 50);
    auto black = ArcImageFactory::blackArcWithColor(kRed, 50);
    // A half arc leaves 9 o'clock uncovered, so both samples show the bare ring.
    const gfx::Pixel w = ringAt(white, M_PI), b = ringAt(black, M_PI);
    // Pixels are read without alpha multiplied in: white at 0.6 would otherwise come back as about
    // 153, not 255.
    EXPECT_EQ(w.r, 255);
    EXPECT_EQ(b.r, 0);
    EXPECT_GT(w.a, b.a) << "white at 0.6, black at 0.4";
    EXPECT_EQ(ringAt(white, 0), ringAt(black, 0)) << "the arc covers the ring alike";
    // The general entry points are tied to the white variant: a colour alone gives the white ring,
    // and a progress alone gives a white arc on it.
    EXPECT_EQ(ArcImageFactory::arcWithColor(kRed, 50)->pixels(), white->pixels());
    EXPECT_EQ(ArcImageFactory::arcWithProgress(50)->pixels(),
              ArcImageFactory::whiteArcWithColor(gfx::Color::whiteColor(), 50)->pixels());
    // An unknown channel takes the progress table's default row, white in both editions.
    EXPECT_EQ(ArcImageFactory::arcForChannelId("nosuchchannel", 30)->pixels(),
              ArcImageFactory::arcWithProgress(30)->pixels());
}

class RippleTest : public test::RadioTest {};

TEST_F(RippleTest, ARippleGrowsAndFadesOnceAndARestartReplacesTheRun) {
    const auto& ripple = YoxRipple::shared();
    EXPECT_EQ(YoxRipple::shared(), ripple);
    auto parent = ui::View::make(gfx::Rect(0, 0, 320, 100));
    // Started before it has a parent: the size comes from the radius alone, 2 x 10 = 20 a side,
    // and the run must survive being added afterwards.
    ripple->startWithRadius(10);
    parent->addSubview(ripple);
    EXPECT_EQ(ripple->frame(), gfx::Rect(0, 0, 20, 20));
    EXPECT_EQ(ripple->startAlpha(), 0.5f);
    EXPECT_EQ(ripple->layer()->cornerRadius(), 10);
    EXPECT_EQ(ripple->backgroundColor(), gfx::Color::black());
    EXPECT_FALSE(ripple->isUserInteractionEnabled());
    // The layer's own opacity is already the final value, and only the animation makes the ripple
    // visible. When the run ends there is nothing to reset.
    EXPECT_EQ(ripple->layer()->opacity(), 0) << "at rest it is invisible";
    EXPECT_TRUE(ripple->isAnimating());
    auto run = ripple->layer()->animationForKey(YoxRipple::kAnimationKey);
    ASSERT_TRUE(run);
    EXPECT_EQ(run->duration(), 0.3);
    EXPECT_EQ(run->timingFunction(), ui::TimingFunction::EaseOut);

    // The first run would end at 0.3 s. Restarting at 0.2 s puts the new end at 0.5 s, so the
    // check at 0.35 s falls after the old end and before the new one, and the check at 0.55 s
    // falls after both.
    advance(0.2);
    ripple->startWithRadius(20, 0.1f);
    EXPECT_EQ(ripple->startAlpha(), 0.1f);
    EXPECT_NE(ripple->layer()->animationForKey(YoxRipple::kAnimationKey), run);
    advance(0.15);
    EXPECT_TRUE(ripple->isAnimating()) << "the replaced run's end does not end the new one";
    advance(0.2);
    EXPECT_FALSE(ripple->isAnimating());
    EXPECT_EQ(ripple->superview(), parent.get()) << "it stays where it was, invisible";
}

TEST_F(RippleTest, TheWhiteRippleCoversAndLeavesTwoSecondsAfter) {
    const auto& ripple = YoxWhiteRipple::shared();
    auto parent = ui::View::make(gfx::Rect(0, 0, 320, 100));
    parent->addSubview(ripple);
    ripple->startWithRadius(5);
    // The radius sets the bounds, 10 points a side, and the growth is a separate transform of 20,
    // which makes the disc 200 points across. A check on size must therefore read bounds.
    EXPECT_EQ(ripple->bounds().size, (gfx::Size{10, 10}));
    EXPECT_TRUE(ripple->layer()->transform() == gfx::Transform3D::makeScale(20, 20, 1));
    EXPECT_TRUE(ripple->isAnimating());
    // Counted from the start, the run is over by 0.5 s, the view is still in its parent at 2.4 s
    // and is gone at 2.6 s. Unlike YoxRipple, this one takes itself out of its parent.
    advance(0.5);
    EXPECT_FALSE(ripple->isAnimating());
    advance(1.9);
    EXPECT_EQ(ripple->superview(), parent.get());
    advance(0.2);
    EXPECT_EQ(ripple->superview(), nullptr);
}

class LoaderTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // Loaders start pulsing only while the application is active, so this comes before any
        // test adds one.
        ui::Application::shared()->becomeActive();
        // The origin is not zero, so a loader placed in the parent's coordinates instead of the
        // view's own would miss the expected middle, (100, 50).
        view = ui::View::make(gfx::Rect(10, 10, 200, 100));
    }
    // Accepts a null loader, as getLoader gives one when nothing is attached.
    bool inView(const std::shared_ptr<YoxLoader>& loader) const { return loader && loader->superview() == view.get(); }
    std::shared_ptr<ui::View> view;
};

TEST_F(LoaderTest, ALoaderPulsesInTheMiddleUntilDismissedAndGoesAtTheEndOfItsPulse) {
    LoaderEnabled::addLoader(*view);
    auto loader = LoaderEnabled::getLoader(*view);
    ASSERT_TRUE(inView(loader));
    EXPECT_EQ(view->subviews().back(), loader) << "topmost";
    EXPECT_EQ(loader->frame(), gfx::Rect(85, 35, 30, 30)) << "radius 15 about the middle";
    EXPECT_EQ(loader->layer()->cornerRadius(), 15);
    ASSERT_TRUE(loader->backgroundColor());
    EXPECT_FLOAT_EQ(float(loader->backgroundColor()->alpha()), 20.0f / 255);
    EXPECT_EQ(loader->backgroundColor()->red(), 0);
    // All four margins are flexible, which keeps the disc in the middle when the view is resized.
    EXPECT_EQ(loader->autoresizingMask(), ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
                                              ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin);
    EXPECT_TRUE(loader->isPulsing());

    // A pulse lasts 1.5 s. After 5.2 s three are complete and the fourth is 0.7 s in, with 0.8 s
    // to go.
    advance(1.5 * 3 + 0.7);
    EXPECT_TRUE(inView(loader)) << "one pulse after another";
    EXPECT_TRUE(loader->isPulsing());

    // Dismissing splits two things that normally go together: the view forgets its loader now,
    // while the disc stays among the subviews until its pulse ends. The 0.7 s below stops just
    // short of that end and the next 0.2 s crosses it.
    LoaderEnabled::dismissLoader(*view);
    EXPECT_FALSE(LoaderEnabled::getLoader(*view)) << "detached at once";
    EXPECT_TRUE(inView(loader)) << "the current pulse finishes first";
    advance(0.7);
    EXPECT_TRUE(inView(loader));
    advance(0.2);
    EXPECT_FALSE(inView(loader));
    EXPECT_EQ(loader->alpha(), 0);

    LoaderEnabled::dismissLoader(*view);
    LoaderEnabled::removeLoader(*view);
    EXPECT_TRUE(view->subviews().empty()) << "nothing to dismiss or remove";
}

TEST_F(LoaderTest, RemovingGoesAtOnceAndASecondLoaderLeavesTheFirstPulsing) {
    LoaderEnabled::addLoader(*view);
    auto first = LoaderEnabled::getLoader(*view);
    // A second add takes over the attachment without removing the first disc. From here the first
    // can be reached only through the pointer kept above.
    LoaderEnabled::addLoader(*view);
    auto second = LoaderEnabled::getLoader(*view);
    EXPECT_NE(first, second);
    advance(3.2);
    EXPECT_TRUE(inView(first));
    EXPECT_TRUE(first->isPulsing());
    LoaderEnabled::removeLoader(*view);
    EXPECT_FALSE(inView(second));
    EXPECT_FALSE(LoaderEnabled::getLoader(*view));
    EXPECT_TRUE(inView(first)) << "only the attached one goes";
    EXPECT_FALSE(second->isPulsing()) << "taken away, its pulse ends at once";
    EXPECT_TRUE(second->layer()->animationKeys().empty());
    // A whole pulse length passes, so a follow-on pulse still queued for the removed loader would
    // show here.
    advance(1.5);
    EXPECT_FALSE(second->isPulsing()) << "out of its view it pulses no more";
}

TEST_F(LoaderTest, PlacedByPointOrOffset) {
    struct Case {
        float x, y;
        gfx::Point centre;
    } cases[] = {{100, 50, {100, 50}}, {0, 0, {0, 0}}, {200, 100, {200, 100}}, {50, 75, {50, 75}}};
    for (const auto& c : cases) {
        LoaderEnabled::addLoaderAtX(*view, c.x, c.y);
        EXPECT_EQ(LoaderEnabled::getLoader(*view)->center(), c.centre) << c.x << "," << c.y;
        LoaderEnabled::removeLoader(*view);
    }
    // Offsets run from -1 to 1 across the view, with 0 in the middle. For {-1, 1} the centre is
    // (100 - 100, 50 + 50) = (0, 100), and radius 8 puts the frame at (-8, 92).
    LoaderEnabled::addLoaderWithRadius(*view, 8, {-1, 1});
    EXPECT_EQ(LoaderEnabled::getLoader(*view)->frame(), gfx::Rect(-8, 92, 16, 16)) << "the bottom-left corner";
    auto flat = ui::View::make(gfx::Rect(0, 0, 0, 0));
    LoaderEnabled::addLoaderAtX(*flat, 4, 4);
    EXPECT_EQ(LoaderEnabled::getLoader(*flat)->center(), (gfx::Point{0, 0})) << "a view without size has its middle";
}

TEST_F(LoaderTest, APulseEndingWhileTheApplicationIsNotActiveIsTheLast) {
    for (bool background : {false, true}) {
        // The round before left the application inactive, and a loader added in that state would
        // not pulse.
        ui::Application::shared()->becomeActive();
        LoaderEnabled::addLoader(*view);
        auto loader = LoaderEnabled::getLoader(*view);
        advance(0.5);
        if (background)
            ui::Application::shared()->enterBackground();
        else
            ui::Application::shared()->resignActive();
        // The state changed at 0.5 s, so this reaches the pulse's end at 1.5 s. The state is what
        // counts there: the loader leaves instead of beginning another pulse.
        advance(1.0);
        EXPECT_FALSE(inView(loader)) << (background ? "background" : "inactive");
        // Both rounds share one view, so nothing may stay attached for the next.
        LoaderEnabled::removeLoader(*view);
    }
}

TEST_F(LoaderTest, ALoaderMadeWhileNotActiveWaitsAndStartsOnceShownAndActive) {
    ui::Application::shared()->resignActive();
    LoaderEnabled::addLoader(*view);
    auto loader = LoaderEnabled::getLoader(*view);
    ASSERT_TRUE(inView(loader)) << "it stays, a still disc";
    EXPECT_FALSE(loader->isPulsing());
    EXPECT_EQ(loader->alpha(), 1);
    // Longer than three pulses: waiting has no time limit and ends only with a change of state.
    advance(5);
    EXPECT_TRUE(inView(loader));
    ui::Application::shared()->becomeActive();
    EXPECT_TRUE(loader->isPulsing());
    // One full pulse and 0.1 s of the next. The dismissal then needs the remaining 1.4 s, which
    // the 1.5 s below covers.
    advance(1.6);
    EXPECT_TRUE(inView(loader));
    LoaderEnabled::dismissLoader(*view);
    advance(1.5);
    EXPECT_FALSE(inView(loader));

    // A waiting loader that is dismissed goes at once.
    ui::Application::shared()->resignActive();
    LoaderEnabled::addLoader(*view);
    // Holding the pointer keeps the loader alive after it leaves the view, so the last check can
    // show that becoming active no longer starts it.
    auto waiting = LoaderEnabled::getLoader(*view);
    LoaderEnabled::dismissLoader(*view);
    EXPECT_FALSE(inView(waiting));
    ui::Application::shared()->becomeActive();
    EXPECT_FALSE(waiting->isPulsing());
}

}  // namespace
}  // namespace radio
