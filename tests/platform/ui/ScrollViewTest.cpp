/*
 * Drives a scroll view with made-up touches and checks its offset, its drag state and the order in
 * which it calls its delegate. Each test starts with a 300 by 400 view over 300 by 2000 content,
 * so the vertical offset runs from 0 to 1600. Touches go in at the window, and advance() then runs
 * the time in which a deceleration or an animation plays out. The callbacks write to one shared
 * log, so a test that replaces a callback must write its own entry if the order still matters.
 */
#include "ui/ScrollView.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include "support/RadioTest.h"

#include <cmath>

namespace ui {
namespace {

using gfx::Point;
using gfx::Rect;

// Writes every delegate call with the offset it sees.
struct DelegateLog {
    std::vector<std::string> calls;
    // The callbacks keep a pointer to this log, so it must stay in place for as long as the scroll
    // view may call them.
    void attach(ScrollView& s) {
        s.did_scroll = [this](ScrollView&) { note("scroll"); };
        // A question mark is added if the view does not report dragging yet, so comparing with the
        // plain name also checks that isDragging() is already true inside this callback.
        s.will_begin_dragging = [this](ScrollView& v) { calls.push_back(std::string("willBeginDragging") + (v.isDragging() ? "" : "?")); };
        s.will_end_dragging = [this](ScrollView&, Point, Point&) { calls.push_back("willEndDragging"); };
        s.did_end_dragging = [this](ScrollView&, bool decelerate) {
            calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
        };
        s.will_begin_decelerating = [this](ScrollView&) { calls.push_back("willBeginDecelerating"); };
        s.did_end_decelerating = [this](ScrollView&) { calls.push_back("didEndDecelerating"); };
        s.did_end_scrolling_animation = [this](ScrollView&) { calls.push_back("didEndScrollingAnimation"); };
    }
    // Runs of did_scroll collapse into one entry, so orders read plainly.
    void note(const std::string& c) {
        // Only neighbours collapse. Ten moves in a row give one "scroll", but a movement after
        // another callback still makes a new entry.
        if (calls.empty() || calls.back() != c) calls.push_back(c);
    }
};

class ScrollViewTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        window = Window::makeWithScreenBounds();
        scroll = View::make<ScrollView>(Rect(0, 0, 300, 400));
        scroll->setContentSize({300, 2000});
        window->addSubview(scroll);
        // Attached last, so nothing that the setup does to the view reaches the log.
        log.attach(*scroll);
    }
    // A vertical drag by the finger, `steps` moves 10 ms apart, then a
    // release; a final pause before the release takes the speed away.
    void drag(double fromY, double toY, int steps, bool stopBeforeRelease) {
        auto t = TouchDriver::down(*window, {150, fromY});
        // From 300 to 100 in 10 steps the finger stands at 280, 260 and so on down to 100, at 0.01
        // to 0.1 seconds.
        for (int i = 1; i <= steps; ++i) TouchDriver::move(t, {150, fromY + (toY - fromY) * i / steps}, 0.01 * i);
        // The release comes 0.2 seconds after the last real move in both cases. What tells them
        // apart is this extra move, which goes nowhere.
        if (stopBeforeRelease) TouchDriver::move(t, {150, toY}, 0.01 * steps + 0.2);
        TouchDriver::up(t, 0.01 * steps + 0.2);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    DelegateLog log;
};

TEST_F(ScrollViewTest, DragWithoutDecelerationReportsInOrderAndFollowsTheFinger) {
    drag(300, 100, 10, true);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging", "didEndDragging"}));
    // The content follows the finger from where the drag began, 10 points
    // from where it touched.
    EXPECT_EQ(scroll->contentOffset().y, 190);
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_FALSE(scroll->isTracking());
    advance(2);
    // A scroll at this point would follow "didEndDragging" and could not collapse into the earlier
    // run, so it would show as a fifth entry.
    EXPECT_EQ(log.calls.size(), 4u) << "nothing moves after a release without speed";
}

TEST_F(ScrollViewTest, DragWithDecelerationSettlesOnTheRunLoopsClock) {
    Point velocity, proposed;
    // Keeps the speed and the target given at the release, and logs the call itself because it
    // replaces the callback set by attach().
    scroll->will_end_dragging = [&](ScrollView&, Point v, Point& target) {
        velocity = v;
        proposed = target;
        log.calls.push_back("willEndDragging");
    };
    drag(300, 100, 10, false);
    // 20 points per 10 ms: 2 points per millisecond against the finger
    // (touch times are run-loop seconds, so a little precision goes).
    EXPECT_NEAR(velocity.y, 2.0, 1e-5);
    EXPECT_EQ(velocity.x, 0);
    // The speed falls to 0.998 of itself each millisecond, so the way left is 2 * (0.998 + 0.998 *
    // 0.998 + ...) = 998 points. The target is 1188, short of the limit at 1600, so the edge plays
    // no part.
    EXPECT_NEAR(proposed.y, 190 + 2.0 * 0.998 / 0.002, 1e-2);
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging",
                                                   "didEndDragging decelerate", "willBeginDecelerating"}));
    advance(0.5);
    const double midway = scroll->contentOffset().y;
    EXPECT_GT(midway, 190);
    EXPECT_LT(midway, proposed.y);
    advance(10);
    // Compared exactly: the motion has to end on the very target that the delegate was shown.
    EXPECT_EQ(scroll->contentOffset().y, proposed.y);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(log.calls.back(), "didEndDecelerating");
    EXPECT_EQ(log.calls[log.calls.size() - 2], "scroll");
}

TEST_F(ScrollViewTest, TheDelegateMayChangeTheTargetOffset) {
    scroll->will_end_dragging = [&](ScrollView&, Point, Point& target) {
        // The finger leaves the content at 190, so the motion has 60 points to go instead of 998.
        target = {0, 250};
        log.calls.push_back("willEndDragging");
    };
    drag(300, 100, 10, false);
    advance(10);
    EXPECT_EQ(scroll->contentOffset().y, 250);
    EXPECT_EQ(log.calls.back(), "didEndDecelerating");

    // A target moved to where the content stands: no deceleration at all.
    log.calls.clear();
    // The content starts at 250 and this drag takes it to 340, which then becomes the target
    // although the finger is quick.
    scroll->will_end_dragging = [&](ScrollView& s, Point, Point& target) { target = s.contentOffset(); };
    drag(300, 200, 10, false);
    EXPECT_EQ(log.calls.back(), "didEndDragging");
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, EdgesRubberBandAndSpringBackOrClampWithoutBounces) {
    drag(100, 300, 10, true);  // pulls the top down by 190 points
    EXPECT_EQ(scroll->contentOffset().y, -95) << "half the pull beyond the edge";
    // The finger had no speed, yet a deceleration begins, because -95 lies outside the range and
    // the content has to return to 0.
    EXPECT_EQ(log.calls.back(), "willBeginDecelerating") << "springs back";
    advance(2);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(log.calls.back(), "didEndDecelerating");

    // The same pull now leaves the content at 0. At the other end, 2000 - 400 = 1600 is the limit,
    // and even a quick drag cannot pass it.
    scroll->setBounces(false);
    drag(100, 300, 10, true);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    scroll->setContentOffset({0, 1600});
    drag(300, 50, 10, false);
    advance(10);
    EXPECT_EQ(scroll->contentOffset().y, 1600) << "never beyond the content's end";
}

TEST_F(ScrollViewTest, PagingStopsOnPagesAndATouchStopsMotion) {
    scroll->setPagingEnabled(true);
    // A page is as high as the view, 400 points. After a slow release 90 points are nearer to page
    // 0, while at 1 point per millisecond the speed carries the content on to page 1.
    drag(300, 200, 10, true);  // 90 points, slowly: back to page 0
    advance(2);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    drag(300, 200, 10, false);  // the same distance, quickly: the next page
    advance(2);
    EXPECT_EQ(scroll->contentOffset().y, 400);
    EXPECT_EQ(log.calls.back(), "didEndDecelerating");

    scroll->setPagingEnabled(false);
    // From 400 the drag reaches 590 and the release would carry the content on to about 1588, so
    // it is still moving when the next touch lands.
    drag(300, 100, 10, false);
    advance(0.1);
    ASSERT_TRUE(scroll->isDecelerating());
    auto t = TouchDriver::down(*window, {150, 200});
    EXPECT_FALSE(scroll->isDecelerating());
    // A finger that is down counts as tracking before it has moved at all.
    EXPECT_TRUE(scroll->isTracking());
    const double stopped = scroll->contentOffset().y;
    advance(1);
    EXPECT_EQ(scroll->contentOffset().y, stopped);
    TouchDriver::up(t);
    EXPECT_FALSE(scroll->isTracking());
}

TEST_F(ScrollViewTest, AnimatedAndPlainOffsets) {
    scroll->setContentOffset({0, 300}, true);
    EXPECT_TRUE(scroll->isScrollAnimating());
    EXPECT_EQ(scroll->contentOffset().y, 0);
    // One frame longer than the animation, so that the frame which ends it has run as well.
    advance(ScrollView::kScrollAnimationDuration + ScrollView::kFrameInterval);
    EXPECT_EQ(scroll->contentOffset().y, 300);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"scroll", "didEndScrollingAnimation"}));

    log.calls.clear();
    scroll->setContentOffset({0, 600}, true);
    advance(0.1);
    scroll->setContentOffset({0, 50});  // a plain set ends the animation silently
    // If the first animation were still alive, it would move the content away from 50 during this
    // second.
    advance(1);
    EXPECT_EQ(scroll->contentOffset().y, 50);
    EXPECT_EQ(log.calls, std::vector<std::string>{"scroll"});
    scroll->setContentOffset({0, 50}, true);
    advance(1);
    EXPECT_EQ(log.calls, std::vector<std::string>{"scroll"}) << "no animation to where it stands";
}

TEST_F(ScrollViewTest, ShrinkingContentTakesTheOffsetBackAndContentOutsideIsClipped) {
    scroll->setContentOffset({0, 1500});
    // The limit falls from 1600 to 1000 - 400 = 600, which puts 1500 out of range. Content of 100
    // points is shorter than the view and leaves only 0.
    scroll->setContentSize({300, 1000});
    EXPECT_EQ(scroll->contentOffset().y, 600) << "the end of the shorter content";
    EXPECT_EQ(log.calls.back(), "scroll");
    scroll->setContentSize({300, 100});
    EXPECT_EQ(scroll->contentOffset().y, 0);

    EXPECT_TRUE(scroll->clipsToBounds());
    auto backdrop = View::make(Rect(0, 0, 300, 800));
    backdrop->setBackgroundColor(gfx::Color::whiteColor());
    auto below = View::make(Rect(0, 450, 300, 50));  // below the scroll view's 400 points
    below->setBackgroundColor(gfx::Color(1, 0, 0, 1));
    scroll->addSubview(below);
    // Moves the scroll view from the window onto white. At offset 0 the red view starts 50 points
    // below the lower edge, so any red at y 470 would mean that clipping failed.
    backdrop->addSubview(scroll);
    auto image = backdrop->renderImage(1);
    EXPECT_EQ(image->pixelAt(150, 470), (gfx::Pixel{255, 255, 255, 255})) << "not drawn outside the scroll view";
    scroll->setContentSize({300, 1000});
    // The red view now covers 450 - 100 = 350 to 400, inside the scroll view. The content was made
    // taller first to give this offset room.
    scroll->setContentOffset({0, 100});
    EXPECT_EQ(backdrop->renderImage(1)->pixelAt(150, 370), (gfx::Pixel{255, 0, 0, 255}));
}

TEST_F(ScrollViewTest, NestedScrollViewsShareDragsByDirection) {
    // A horizontal pager holding a vertical list: each takes its own direction.
    auto pager = View::make<ScrollView>(Rect(0, 0, 300, 400));
    pager->setContentSize({900, 400});
    pager->setPagingEnabled(true);
    scroll->removeFromSuperview();
    window->addSubview(pager);
    pager->addSubview(scroll);
    // Five moves in 50 milliseconds and a release without a pause, then time to come to rest, so
    // the offsets read afterwards are final.
    auto swipe = [&](Point from, Point to) {
        auto t = TouchDriver::down(*window, from);
        for (int i = 1; i <= 5; ++i)
            TouchDriver::move(t, {from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5}, 0.01 * i);
        TouchDriver::up(t, 0.05);
        advance(5);
    };
    swipe({250, 200}, {50, 200});
    EXPECT_EQ(pager->contentOffset().x, 300);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    pager->setContentOffset({0, 0});
    swipe({150, 300}, {150, 250});
    EXPECT_EQ(pager->contentOffset().x, 0);
    // The finger travels 50 points and the first 10 only begin the drag, so more than 40 shows
    // that the list ran on after the release.
    EXPECT_GT(scroll->contentOffset().y, 40);

    // The pan recogniser drives its scroll view from wherever it is attached.
    auto strip = View::make(Rect(0, 0, 300, 40));
    window->addSubview(strip);
    // The swipe below starts on the strip, a plain view, and still turns the pager from 0 to its
    // second page at 300.
    strip->addGestureRecognizer(pager->panGestureRecognizer());
    swipe({250, 20}, {150, 20});
    EXPECT_EQ(pager->contentOffset().x, 300);
}

}  // namespace
}  // namespace ui
