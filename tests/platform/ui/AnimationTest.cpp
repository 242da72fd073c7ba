/*
 * Checks view blocks, layer animations and shape drawing against a virtual clock. A view block
 * sets its end values at once and puts animations on the view's layer; its completion runs when
 * those end or are removed, with a flag that tells the two apart. The tests log completions with
 * the elapsed time, so a duration, a delay or a repeat shows as an exact number. They also check
 * when the screen counts as moving, and compare pixels of layers rendered into images.
 */
#include "ui/AnimationGroup.h"
#include "ui/BasicAnimation.h"
#include "ui/Layer.h"
#include "ui/ScreenActivity.h"
#include "ui/ShapeLayer.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/Window.h"

#include "gfx/ImageContext.h"
#include "support/RadioTest.h"

#include <cmath>
#include <limits>

namespace ui {
namespace {

class AnimationTest : public radio::test::RadioTest {};

TEST_F(AnimationTest, BlocksSetEndStatesAtOnceAndCompleteInOrderOnVirtualTime) {
    auto view = View::make(gfx::Rect(0, 0, 100, 100));
    std::vector<std::pair<std::string, double>> log;
    View::animate(0.3, [&] {
        view->setAlpha(0);
        view->setFrame(gfx::Rect(50, 0, 100, 100));
    }, [&](bool finished) {
        log.push_back({finished ? "first finished" : "first stopped", elapsed()});
        // Started from the first completion at 0.3 s, so its own 0.25 s end at 0.55.
        View::animate(0.25, [&] { view->setAlpha(1); }, [&](bool f) {
            log.push_back({f ? "second finished" : "second stopped", elapsed()});
        });
    });
    EXPECT_EQ(view->alpha(), 0) << "the end state at once";
    EXPECT_EQ(view->frame().x(), 50);
    // The frame keeps its size, so only the position changes with it; a new size would have to be
    // animated as well.
    EXPECT_EQ(view->layer()->animationKeys().size(), 2u) << "opacity and position run on the layer";
    advance(0.29);
    EXPECT_TRUE(log.empty());
    advance(0.01);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (std::pair<std::string, double>{"first finished", 0.3}));
    // Already 1 although the second animation has only begun: the first completion ran the second
    // block, which set its end value at once.
    EXPECT_EQ(view->alpha(), 1);
    advance(0.25);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], (std::pair<std::string, double>{"second finished", 0.55}));
    EXPECT_TRUE(view->layer()->animationKeys().empty());
}

TEST_F(AnimationTest, DelaysSpringsTransitionsAndInterruptedBlocks) {
    auto view = View::make(gfx::Rect(0, 0, 10, 10));
    std::vector<std::pair<std::string, double>> log;
    // The duration comes first and the delay second: 0.5 s of waiting and 0.2 s of running end at
    // 0.7.
    View::animate(0.2, 0.5, AnimationOptions::BeginFromCurrentState, [&] { view->setAlpha(0.5); },
                  [&](bool f) { log.push_back({"delayed", elapsed()}); });
    View::animateWithSpring(0.4, 0, 0.7, 0, 0, [&] { view->setCenter({1, 1}); },
                            [&](bool f) { log.push_back({"spring", elapsed()}); });
    View::transition(view.get(), 0.3, AnimationOptions::TransitionCrossDissolve, [&] { view->setTag(3); },
                     [&](bool f) { log.push_back({f ? "dissolve" : "dissolve stopped", elapsed()}); });
    EXPECT_EQ(view->tag(), 3);
    advance(1);
    // The order is that of the end times, the reverse of the order in which the three were
    // started.
    EXPECT_EQ(log, (std::vector<std::pair<std::string, double>>{{"dissolve", 0.3}, {"spring", 0.4}, {"delayed", 0.7}}));

    log.clear();
    View::animate(1, [&] { view->setAlpha(1); }, [&](bool f) { log.push_back({f ? "done" : "removed", elapsed()}); });
    advance(0.5);
    // The completion runs inside this call, at 1.5 s: the block began at 1 and had half of its
    // second left.
    view->layer()->removeAllAnimations();
    EXPECT_EQ(log, (std::vector<std::pair<std::string, double>>{{"removed", 1.5}})) << "at once, unfinished";
    // Passes the time at which the block would have ended, to show that its completion does not
    // run a second time.
    advance(1);
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    View::performWithoutAnimation([&] {
        // The five seconds do not count here: no animation is added, and the completion needs only
        // the next turn of the loop.
        View::animate(5, [&] { view->setAlpha(0.2); }, [&](bool f) { log.push_back({"no animation", elapsed()}); });
    });
    EXPECT_TRUE(view->layer()->animationKeys().empty());
    advance(0);
    EXPECT_EQ(log.size(), 1u) << "completes on the next turn of the loop";
}

// A repeating block (a pulse) runs until its animations are removed, and
// only then hears that it stopped unfinished; with no change to animate it
// completes at once like any other block.
TEST_F(AnimationTest, ARepeatingBlockRunsUntilItsAnimationsAreRemoved) {
    auto view = View::make(gfx::Rect(0, 0, 10, 10));
    std::vector<std::string> log;
    const unsigned pulse = AnimationOptions::Repeat | AnimationOptions::Autoreverse;
    View::animate(0.4, 0, pulse, [&] { view->setTransform(gfx::AffineTransform::makeScale(1.05, 1.05)); },
                  [&](bool f) { log.push_back(f ? "finished" : "stopped"); });
    // Long enough for 150 runs of 0.4 s, so a completion tied to any single cycle would show in
    // the log.
    advance(60);
    ASSERT_EQ(view->layer()->animationKeys().size(), 1u);
    const auto running = view->layer()->animationForKey(view->layer()->animationKeys().front());
    EXPECT_TRUE(running->repeatsForever());
    EXPECT_TRUE(running->autoreverses());
    EXPECT_TRUE(log.empty());
    view->layer()->removeAllAnimations();
    EXPECT_EQ(log, std::vector<std::string>{"stopped"});

    log.clear();
    // An empty block leaves no animation that could be removed later, so waiting for a removal
    // would mean that its completion did not run at all.
    View::animate(0.4, 0, pulse, [] {}, [&](bool f) { log.push_back(f ? "finished" : "stopped"); });
    advance(0.4);
    EXPECT_EQ(log, std::vector<std::string>{"finished"});
}

// A pulse (a repeating, reversing block) goes on until its animations are
// removed, and the screen counts as standing still meanwhile, as it does for
// any animation that repeats for ever: waiting for it to settle would wait
// for ever (or, as it did, for one arbitrary cycle).
TEST_F(AnimationTest, ARepeatingBlockPulsesUntilRemovedWithoutHoldingTheScreen) {
    auto view = View::make(gfx::Rect(0, 0, 10, 10));
    std::vector<std::pair<std::string, double>> log;
    View::animate(0.4, 0, AnimationOptions::Repeat | AnimationOptions::Autoreverse,
                  [&] { view->setTransform(gfx::AffineTransform::makeScale(1.05, 1.05)); },
                  [&](bool f) { log.push_back({f ? "finished" : "removed", elapsed()}); });
    // Asked while the pulse is running, as the next check confirms by finding its animation on the
    // layer.
    EXPECT_FALSE(ScreenActivity::isMoving());
    ASSERT_EQ(view->layer()->animationKeys().size(), 1u);
    auto pulse = view->layer()->animationForKey(view->layer()->animationKeys()[0]);
    EXPECT_TRUE(pulse->repeatsForever());
    EXPECT_TRUE(pulse->autoreverses());
    advance(10);
    EXPECT_TRUE(log.empty()) << "still pulsing";
    view->layer()->removeAllAnimations();
    EXPECT_EQ(log, (std::vector<std::pair<std::string, double>>{{"removed", 10}}));

    // Without animations it ends on the next turn of the loop, as any block.
    log.clear();
    View::performWithoutAnimation([&] {
        View::animate(0.4, 0, AnimationOptions::Repeat, [&] { view->setAlpha(0.5); },
                      [&](bool f) { log.push_back({f ? "finished" : "removed", elapsed()}); });
    });
    // The clock does not move, so the completion is logged at 10 s again, this time as finished
    // although the block asked to repeat.
    advance(0);
    EXPECT_EQ(log, (std::vector<std::pair<std::string, double>>{{"finished", 10}}));
}

TEST_F(AnimationTest, LayerAnimationsStopFinishedOrReplacedUnfinished) {
    auto layer = Layer::make();
    std::vector<std::string> log;
    // The callbacks copy the name but refer to the log, which must therefore outlive the layer's
    // animations.
    auto make = [&](const std::string& name, double duration) {
        auto a = BasicAnimation::withKeyPath("opacity");
        a->fromValue = 0.0;
        a->toValue = 1.0;
        a->setDuration(duration);
        a->on_start = [&log, name](Animation&) { log.push_back(name + " start"); };
        a->on_stop = [&log, name](Animation&, bool finished) { log.push_back(name + (finished ? " finished" : " unfinished")); };
        return a;
    };
    layer->addAnimation(make("fade", 1), "fade");
    advance(0.5);
    // Using the same key again replaces the running animation, which is told at once that it did
    // not finish. The new one has not logged its start yet; that comes when the loop next runs.
    layer->addAnimation(make("again", 1), "fade");
    EXPECT_EQ(log, (std::vector<std::string>{"fade start", "fade unfinished"}));
    advance(1);
    EXPECT_EQ(log.back(), "again finished");
    EXPECT_EQ(layer->animationForKey("fade"), nullptr) << "removed on completion";
    EXPECT_EQ(layer->opacity(), 1) << "the model value is untouched";

    log.clear();
    auto kept = make("kept", 0.5);
    kept->setRemovedOnCompletion(false);
    kept->setFillMode("forwards");
    kept->setRepeatCount(2);
    kept->setAutoreverses(true);
    // Two repeats, each 0.5 s forward and 0.5 s back, make 2 s.
    EXPECT_EQ(kept->activeDuration(), 2);
    layer->addAnimation(kept, "kept");
    auto forever = make("spin", 1);
    forever->setRepeatCount(std::numeric_limits<double>::infinity());
    layer->addAnimation(forever, "spin");
    auto group = std::make_shared<AnimationGroup>();
    group->setDuration(0.75);
    // The begin time is a point on the media clock, not a delay, so the current time has to be
    // added.
    group->setBeginTime(currentMediaTime() + 0.25);
    group->on_stop = [&](Animation&, bool f) { log.push_back(f ? "group finished" : "group unfinished"); };
    auto scale = BasicAnimation::withKeyPath("transform.scale");
    scale->toValue = 1.2;
    group->animations = {scale};
    layer->addAnimation(group, "");
    // The clock goes from 1.5 to 2.5 s, which is just when the group ends: 1.5 + 0.25 + 0.75. The
    // kept animation, 2 s long, follows at 3.5.
    advance(1);
    EXPECT_EQ(log.back(), "group finished") << "0.25 s late, 0.75 s long";
    advance(1);
    EXPECT_EQ(log.back(), "kept finished");
    // Finished but still on the layer, because removal on completion was turned off; it takes
    // removeAllAnimations to clear it.
    EXPECT_NE(layer->animationForKey("kept"), nullptr);
    layer->removeAllAnimations();
    // The endless animation can only stop by removal, so it reports unfinished. The kept one had
    // reported its end before and adds nothing now.
    EXPECT_EQ(log.back(), "spin unfinished");
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(AnimationTest, ShapeLayersDrawTheirPathsAndPartialArcs) {
    auto ring = ShapeLayer::make();
    ring->setFrame(gfx::Rect(0, 0, 40, 40));
    // A full turn that starts at the top, since y grows downwards and -π/2 points up. Half of the
    // path is then the right side.
    ring->setPath(gfx::Path::arc({20, 20}, 15, -M_PI / 2, 3 * M_PI / 2, true));
    ring->setFillColor(std::nullopt);
    ring->setStrokeColor(gfx::Color(0, 1, 0, 1));
    ring->setLineWidth(4);
    ring->setStrokeEnd(0.5);  // the right half, from the top clockwise to the bottom
    gfx::ImageContext ctx({40, 40}, false, 1);
    ring->renderInContext(ctx);
    auto image = ctx.image();
    EXPECT_EQ(image->pixelAt(35, 20), (gfx::Pixel{0, 255, 0, 255}));
    // The 4-point line covers radii 13 to 17 around (20, 20). This pixel lies about 15.5 from the
    // centre, so it would be green if the whole ring were stroked.
    EXPECT_EQ(image->pixelAt(4, 20).a, 0) << "the left half is not stroked";
    EXPECT_EQ(image->pixelAt(20, 20).a, 0) << "no fill";

    auto masked = Layer::make();
    masked->setFrame(gfx::Rect(0, 0, 20, 20));
    masked->setBackgroundColor(gfx::Color(1, 0, 0, 1));
    // A radius of half the side turns the square into a circle. The centre of pixel (0, 0) is
    // about 13.4 from the middle, well outside the radius of 10.
    masked->setCornerRadius(10);
    gfx::ImageContext round({20, 20}, false, 1);
    masked->renderInContext(round);
    EXPECT_EQ(round.image()->pixelAt(0, 0).a, 0) << "the rounded corner";
    EXPECT_EQ(round.image()->pixelAt(10, 10), (gfx::Pixel{255, 0, 0, 255}));
}

// A layer animation moves the screen only where it can be seen: the console
// waits for it there, not on a page scrolled aside, a hidden view or a view
// outside any window.
TEST_F(AnimationTest, ALayerAnimationMovesTheScreenOnlyWhereItCanBeSeen) {
    auto window = Window::makeWithScreenBounds();
    window->makeKeyAndVisible();
    const double width = window->bounds().width();
    auto pager = View::make<ScrollView>(window->bounds());
    pager->setClipsToBounds(true);
    pager->setContentSize({3 * width, window->bounds().height()});
    window->addSubview(pager);
    auto shown = View::make(gfx::Rect(20, 20, 40, 40));
    // Lies on the third page, two widths to the right, so it comes into view only when the pager
    // is scrolled by 2 * width.
    auto aside = View::make(gfx::Rect(2 * width + 20, 20, 40, 40));
    pager->addSubview(shown);
    pager->addSubview(aside);
    auto detached = View::make(gfx::Rect(20, 20, 40, 40));
    auto pulse = [] {
        auto fade = BasicAnimation::withKeyPath("opacity");
        fade->fromValue = 1.0;
        fade->toValue = 0.0;
        fade->setDuration(1.5);
        return fade;
    };
    struct Case {
        const char* name;
        std::shared_ptr<View> view;
        std::function<void()> before;
        bool moving;
    };
    // The rows run in order and build on each other: the view hidden in one row is shown again by
    // the next, and the last row scrolls the pager. Moving or reordering a row changes what the
    // later ones test.
    const std::vector<Case> cases = {
        {"on the page shown", shown, [] {}, true},
        {"on a page aside", aside, [] {}, false},
        {"outside any window", detached, [] {}, false},
        {"hidden", shown, [&] { shown->setHidden(true); }, false},
        {"fading out (opacity 0)", shown, [&] { shown->setHidden(false); shown->setAlpha(0); }, true},
        {"its page scrolled into view", aside, [&] { pager->setContentOffset({2 * width, 0}); }, true},
    };
    for (const auto& c : cases) {
        c.before();
        c.view->layer()->addAnimation(pulse(), "pulse");
        EXPECT_EQ(ScreenActivity::isMoving(), c.moving) << c.name;
        // Longer than the 1.5 s of the fade, so each row starts with no animation left over from
        // the one before.
        advance(2);
        EXPECT_FALSE(ScreenActivity::isMoving()) << c.name << ": ended";
    }
}

}  // namespace
}  // namespace ui
