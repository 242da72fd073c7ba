/*
 * Plays a small vector animation in a view and checks its progress, its completions and its pixels
 * against the test's clock, which moves when a test calls advance. The fixture builds the view
 * from inline JSON and hands out completions that append to one shared log, so a single comparison
 * shows which plays ended, in what order, how and when. A play carries on from the view's present
 * progress unless that is already its end, in which case it starts over from the other side.
 * Another play, a set progress or a zero speed ends it early.
 */
#include "ui/AnimationView.h"

#include "base/SystemConsole.h"
#include "gfx/ImageContext.h"
#include "gfx/VectorAnimation.h"
#include "ui/ScreenActivity.h"

#include "support/RadioTest.h"

#include <cmath>
#include <string>
#include <vector>

namespace ui {
namespace {

// A one-second animation of a black bar that grows from the left edge of
// its 20 x 10 canvas to the right.
const char* const kGrowingBar = R"({"v":"5.5.0","fr":10,"ip":0,"op":10,"w":20,"h":10,"nm":"bar","ddd":0,"assets":[],
"layers":[{"ty":4,"ind":1,"nm":"bar","sr":1,
 "ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[0,0,0]},"a":{"a":0,"k":[0,0,0]},"s":{"a":0,"k":[100,100,100]}},
 "ao":0,"ip":0,"op":10,"st":0,"bm":0,
 "shapes":[{"ty":"gr","it":[
  {"ty":"sh","ks":{"a":1,"k":[{"t":0,"i":{"x":1,"y":1},"o":{"x":0,"y":0},
    "s":[{"c":true,"v":[[0,0],[2,0],[2,10],[0,10]],"i":[[0,0],[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0],[0,0]]}],
    "e":[{"c":true,"v":[[0,0],[20,0],[20,10],[0,10]],"i":[[0,0],[0,0],[0,0],[0,0]],"o":[[0,0],[0,0],[0,0],[0,0]]}]},{"t":9}]}},
  {"ty":"fl","c":{"a":0,"k":[0,0,0,1]},"o":{"a":0,"k":100},"r":1},
  {"ty":"tr","p":{"a":0,"k":[0,0]},"a":{"a":0,"k":[0,0]},"s":{"a":0,"k":[100,100]},"r":{"a":0,"k":0},"o":{"a":0,"k":100}}]}]}]})";

// Mid-play progress comes from the clock's seconds since 1970, good to a
// few tenths of a microsecond.
class AnimationViewTest : public radio::test::RadioTest {
protected:
    // The parsed animation is dereferenced at once, so kGrowingBar has to stay valid JSON that the
    // parser accepts.
    std::shared_ptr<AnimationView> bar() {
        return AnimationView::withAnimation(*gfx::VectorAnimation::fromJSON(kGrowingBar, "bar"), "bar");
    }
    // What became of the plays, in order, with the time each ended.
    std::vector<std::string> log;
    // The time is cut to four characters after to_string has rounded it to six decimals, so
    // 2.4999999 still logs as "2.50". From ten seconds on, one decimal would be left. The callback
    // keeps a pointer to the fixture and must not outlive it.
    AnimationView::Completion record(const std::string& name) {
        return [this, name](bool finished) {
            log.push_back(name + (finished ? " finished at " : " stopped at ") + std::to_string(elapsed()).substr(0, 4));
        };
    }
};

TEST_F(AnimationViewTest, APlayRunsOnceOnTheClockAndRestsAtTheEnd) {
    auto view = bar();
    EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 20, 10)) << "made at its canvas size";
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size{20, 10}));
    view->play(record("play"));
    EXPECT_TRUE(view->isAnimationPlaying());
    EXPECT_TRUE(ScreenActivity::isMoving()) << "the console waits for it";
    advance(0.25);
    EXPECT_NEAR(view->currentProgress(), 0.25, 1e-6);
    // 0.25 + 0.74 leaves the play a hundredth of a second short of its end, so the completion must
    // still be waiting. The next 0.01 brings it.
    advance(0.74);
    EXPECT_TRUE(log.empty());
    advance(0.01);
    EXPECT_EQ(log, std::vector<std::string>{"play finished at 1.00"});
    EXPECT_FALSE(view->isAnimationPlaying());
    EXPECT_FALSE(ScreenActivity::isMoving());
    EXPECT_EQ(view->currentProgress(), 1) << "the last frame stays";

    // From the end it plays the whole way again; from the middle, the rest.
    view->play(record("again"));
    // The jump from 1 back to 0 happens inside play, before the clock moves.
    EXPECT_EQ(view->currentProgress(), 0);
    advance(1);
    view->setCurrentProgress(0.5);
    // Half the way is left at speed 1, so the play that starts at 2.00 ends at 2.50.
    view->play(record("rest"));
    advance(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"play finished at 1.00", "again finished at 2.00", "rest finished at 2.50"}));
}

TEST_F(AnimationViewTest, SpeedScalesTheTimeAndANegativeOnePlaysBackwards) {
    auto view = bar();
    // At speed -2 the one-second animation takes half a second: after 0.25 s the progress is 1 -
    // 0.25 * 2 = 0.5, and at 0.50 s it reaches 0.
    view->setAnimationSpeed(-2);
    view->play(record("back"));
    EXPECT_EQ(view->currentProgress(), 1) << "resting at the start, it plays from the end";
    advance(0.25);
    EXPECT_NEAR(view->currentProgress(), 0.5, 1e-6);
    advance(0.25);
    EXPECT_EQ(log, std::vector<std::string>{"back finished at 0.50"});
    EXPECT_EQ(view->currentProgress(), 0);

    // Turned round half-way, it goes back from where it stands.
    view->setAnimationSpeed(1);
    view->play(record("turned"));
    advance(0.6);
    // A change of speed keeps the play and its progress. This one began at 0.50, ran forward for
    // 0.6 and needs another 0.6 to return, so it ends at 1.70. Arriving at 0 counts as finished
    // when playing backwards.
    view->setAnimationSpeed(-1);
    EXPECT_NEAR(view->currentProgress(), 0.6, 1e-6);
    advance(0.6);
    EXPECT_EQ(log.back(), "turned finished at 1.70");
    EXPECT_EQ(view->currentProgress(), 0);
}

TEST_F(AnimationViewTest, AnotherPlayOrAProgressEndsAPlayUnfinishedAtOnce) {
    auto view = bar();
    view->play(record("first"));
    advance(0.3);
    view->play(record("second"));
    // The first play's completion has run inside the second call to play, with no step of the
    // clock between them.
    EXPECT_EQ(log, std::vector<std::string>{"first stopped at 0.30"});
    EXPECT_NEAR(view->currentProgress(), 0.3, 1e-6) << "the second goes on from there";
    advance(0.2);
    view->setCurrentProgress(0);
    EXPECT_EQ(log.back(), "second stopped at 0.50");
    EXPECT_FALSE(view->isAnimationPlaying());
    // Long enough to pass the moments at which either play would have ended by itself.
    advance(2);
    EXPECT_EQ(log.size(), 2u) << "nothing ends twice";

    // NaN compares false with every number, so both checks below would fail if it were stored as
    // it is.
    for (double p : {-3.0, 4.0, std::nan("")}) {
        view->setCurrentProgress(p);
        EXPECT_GE(view->currentProgress(), 0);
        EXPECT_LE(view->currentProgress(), 1);
    }

    // Speed zero would never end: it ends the play now.
    view->play(record("stalled"));
    view->setAnimationSpeed(0);
    EXPECT_EQ(log.back(), "stalled stopped at 2.50");
}

TEST_F(AnimationViewTest, AViewThatGoesAwayEndsItsPlaySilently) {
    auto view = bar();
    view->play(record("gone"));
    // The view goes while its play is under way, and the two seconds that follow pass the play's
    // natural end. The screen must count as still, or the console would go on waiting for a view
    // that is gone.
    view.reset();
    advance(2);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(ScreenActivity::isMoving());
}

TEST_F(AnimationViewTest, TheFrameOfTheProgressIsDrawnIntoTheLayer) {
    auto view = bar();
    view->setFrame(gfx::Rect(0, 0, 40, 20));  // drawn to fit, twice the canvas
    auto drawn = [&](double progress) {
        view->setCurrentProgress(progress);
        return view->renderImage(1);
    };
    auto start = drawn(0), middle = drawn(0.5), end = drawn(1);
    // On the canvas the bar starts 2 wide, which is 4 in the doubled view: x = 2 is painted and x
    // = 20 is clear. Half-way its edge has passed 20 but not reached 36.
    EXPECT_EQ(start->pixelAtPoint({2, 10}).a, 255);
    EXPECT_EQ(start->pixelAtPoint({20, 10}).a, 0);
    EXPECT_EQ(middle->pixelAtPoint({20, 10}).a, 255);
    EXPECT_EQ(middle->pixelAtPoint({36, 10}).a, 0);
    EXPECT_EQ(end->pixelAtPoint({38, 10}).a, 255);

    // While it plays, each picture shows the frame of that moment.
    auto third = drawn(0.3);
    view->setCurrentProgress(0);
    view->play();
    advance(0.3);
    EXPECT_EQ(view->renderImage(1)->pixels(), third->pixels());
    // Guards the comparison above, which would prove nothing if every progress gave the same
    // picture.
    EXPECT_NE(third->pixels(), middle->pixels());
}

TEST_F(AnimationViewTest, AMissingAnimationIsAnErrorAndAConsoleLine) {
    // A failed load still returns a view, which carries the error and has no size of its own, so
    // callers can lay it out as usual.
    auto view = AnimationView::named("no-such-animation");
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->loadError());
    EXPECT_EQ(view->loadError()->domain(), gfx::VectorAnimation::kErrorDomain);
    EXPECT_EQ(view->loadError()->code(), gfx::VectorAnimation::NotFound);
    EXPECT_TRUE(base::SystemConsole::contains("\"no-such-animation\" cannot be shown"));
    EXPECT_FALSE(view->animation());
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size{0, 0}));
    view->play(record("missing"));
    EXPECT_TRUE(log.empty()) << "not from inside the call";
    EXPECT_FALSE(view->isAnimationPlaying());
    // Advancing by zero runs what is already due, and that is when the completion arrives, as not
    // finished.
    advance(0);
    EXPECT_EQ(log, std::vector<std::string>{"missing stopped at 0.00"});
    view->setFrame(gfx::Rect(0, 0, 10, 10));
    EXPECT_TRUE(view->renderImage(1)) << "draws nothing, without failing";

    auto shipped = AnimationView::named("pause");
    EXPECT_FALSE(shipped->loadError());
    EXPECT_EQ(shipped->animationName(), "pause");
    EXPECT_EQ(shipped->intrinsicContentSize(), (gfx::Size{40, 40}));
}

}  // namespace
}  // namespace ui
