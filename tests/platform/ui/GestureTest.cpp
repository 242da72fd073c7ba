/*
 * Touches made by TouchDriver go to a 300 by 300 view, and two records show the outcome: the
 * states its recognisers report and the touch calls the view itself receives. A recogniser joins
 * the view through the fixture's helper, which ties it to a vector in the test. Comparing both
 * records shows who won a touch: a recognised gesture takes it from the view, which then logs a
 * cancellation. Records grow through a test, so some checks count from earlier touches while
 * others clear first.
 */
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include "support/RadioTest.h"

namespace ui {
namespace {

// Moves are not logged, so a dragged finger shows only as its beginning and its end or
// cancellation.
class RecordingView : public View {
public:
    std::vector<std::string> log;
    void touchesBegan(const std::vector<std::shared_ptr<Touch>>&) override { log.push_back("began"); }
    void touchesEnded(const std::vector<std::shared_ptr<Touch>>&) override { log.push_back("ended"); }
    void touchesCancelled(const std::vector<std::shared_ptr<Touch>>&) override { log.push_back("cancelled"); }
};

class GestureTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        window = Window::makeWithScreenBounds();
        view = View::make<RecordingView>(gfx::Rect(0, 0, 300, 300));
        window->addSubview(view);
    }
    // The target keeps a reference to the vector, so states must outlive every touch sent while
    // the recogniser is in use.
    template <class G>
    std::shared_ptr<G> add(std::vector<GestureState>& states) {
        auto g = std::make_shared<G>();
        g->addTarget(this, [&states](GestureRecognizer& r) { states.push_back(r.state()); });
        view->addGestureRecognizer(g);
        return g;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<RecordingView> view;
};

TEST_F(GestureTest, TapsRecogniseAndCancelTheViewsTouches) {
    std::vector<GestureState> states;
    auto tap = add<TapGestureRecognizer>(states);
    TouchDriver::tap(*view);
    EXPECT_EQ(states, std::vector<GestureState>{GestureState::Recognized});
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "cancelled"}));
    EXPECT_EQ(tap->state(), GestureState::Possible) << "reset after the touch";

    view->log.clear();
    tap->setCancelsTouchesInView(false);
    // The finger goes 40 points to the right before it lifts. The vector still holds the first
    // tap's entry, so a size of 1 means nothing was added.
    auto t = TouchDriver::down(*window, {50, 50});
    TouchDriver::move(t, {90, 50}, 0.1);
    TouchDriver::up(t, 0.2);
    EXPECT_EQ(states.size(), 1u) << "a moved finger is no tap";
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "ended"}));

    // The hook refuses the gesture before it is recognised, so even a proper tap leaves the count
    // at 1.
    tap->should_begin = [](GestureRecognizer&) { return false; };
    TouchDriver::tap(*view);
    EXPECT_EQ(states.size(), 1u);
    view->removeGestureRecognizer(tap.get());
    EXPECT_EQ(tap->view(), nullptr);
}

TEST_F(GestureTest, APanReportsStatesTranslationAndVelocity) {
    std::vector<GestureState> states;
    auto pan = add<PanGestureRecognizer>(states);
    std::vector<gfx::Point> translations;
    gfx::Point velocity;
    // A second target beside the one from add. The cast holds because this callback is attached to
    // nothing but the pan.
    pan->addTarget(nullptr, [&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        translations.push_back(p.translationInView(view.get()));
        velocity = p.velocityInView(view.get());
    });
    // 100 points in 0.5 s over 10 steps is 10 points each 0.05 s, hence 200 points a second
    // downwards.
    TouchDriver::drag(*view, {100, 100}, {100, 200}, 0.5, 10);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), GestureState::Began);
    EXPECT_EQ(states[1], GestureState::Changed);
    EXPECT_EQ(states.back(), GestureState::Ended);
    EXPECT_EQ(translations.back(), (gfx::Point{0, 100}));
    EXPECT_NEAR(velocity.y, 200, 0.001) << "10 points every 0.05 s";
    EXPECT_EQ(view->log.back(), "cancelled");

    // A pan moved to another view follows that view's touches.
    auto other = View::make<RecordingView>(gfx::Rect(0, 300, 300, 300));
    window->addSubview(other);
    // Adding the pan to a second view also takes it off the first, with no removal call needed.
    other->addGestureRecognizer(pan);
    EXPECT_TRUE(view->gestureRecognizers().empty());
    states.clear();
    TouchDriver::drag(*view, {100, 100}, {200, 100});
    EXPECT_TRUE(states.empty());
    TouchDriver::drag(*other, {100, 100}, {200, 100});
    EXPECT_EQ(states.back(), GestureState::Ended);
}

TEST_F(GestureTest, SwipesLongPressesAndSimultaneousRecognition) {
    std::vector<GestureState> swipes, presses, pans;
    auto swipe = add<SwipeGestureRecognizer>(swipes);
    swipe->direction = SwipeDirection::Left;
    TouchDriver::swipe(*view, SwipeDirection::Right);
    EXPECT_TRUE(swipes.empty());
    TouchDriver::swipe(*view, SwipeDirection::Left);
    EXPECT_EQ(swipes, std::vector<GestureState>{GestureState::Recognized});
    // 110 points to the left, the direction just accepted, but over 2 s, so only the pace rules it
    // out.
    auto slow = TouchDriver::down(*window, {150, 150});
    TouchDriver::move(slow, {40, 150}, 2.0);
    TouchDriver::up(slow, 2.0);
    EXPECT_EQ(swipes.size(), 1u) << "too slow for a swipe";

    auto press = add<LongPressGestureRecognizer>(presses);
    auto finger = TouchDriver::down(*window, {150, 150});
    // 0.4 and 0.1 add up to 0.5, where the press begins with the finger still down.
    advance(0.4);
    EXPECT_TRUE(presses.empty());
    advance(0.1);
    EXPECT_EQ(presses, std::vector<GestureState>{GestureState::Began});
    TouchDriver::up(finger);
    EXPECT_EQ(presses.back(), GestureState::Ended);
    auto quick = TouchDriver::down(*window, {150, 150});
    TouchDriver::up(quick);
    // Goes well past the 0.5, so a late start would show. The two entries are the Began and Ended
    // of the first press.
    advance(1);
    EXPECT_EQ(presses.size(), 2u) << "lifted too soon";

    // Both leave the view so that only the two pans compete for the drags below.
    view->removeGestureRecognizer(swipe.get());
    view->removeGestureRecognizer(press.get());
    auto pan = add<PanGestureRecognizer>(pans);
    std::vector<GestureState> second;
    auto pan2 = add<PanGestureRecognizer>(second);
    TouchDriver::drag(*view, {10, 10}, {10, 100});
    EXPECT_FALSE(pans.empty());
    EXPECT_TRUE(second.empty()) << "one at a time";
    pans.clear();
    // Set on the second pan alone, which is enough for both to report.
    pan2->should_recognize_simultaneously = [](GestureRecognizer&, GestureRecognizer&) { return true; };
    TouchDriver::drag(*view, {10, 10}, {10, 100});
    EXPECT_FALSE(pans.empty());
    EXPECT_FALSE(second.empty());
}

TEST_F(GestureTest, AButtonKeepsItsTapsFromATapAroundIt) {
    std::vector<GestureState> states;
    add<TapGestureRecognizer>(states);
    auto button = View::make<Button>(gfx::Rect(10, 10, 80, 40));
    view->addSubview(button);
    int taps = 0;
    button->addTarget(this, [&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    TouchDriver::tap(*button);
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(states.empty());
    // The button covers x 10 to 90 and y 10 to 50, so this point hits only the view around it.
    TouchDriver::tapAt(*window, {200, 200});
    EXPECT_EQ(states.size(), 1u);
}

}  // namespace
}  // namespace ui
