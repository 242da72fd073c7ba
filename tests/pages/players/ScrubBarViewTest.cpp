/*
 * Checks the player's time read-out and its scrub bar by what they show: label texts, the knob's
 * place and the values handed to the update block. The read-out is given its numbers directly,
 * while the bar is put in the root view and dragged by a simulated finger. The bar spans x = 0 to
 * 320, so a touch's x divided by 320 is the value expected of it.
 */
#include "pages/players/CurrentTimeView.h"
#include "pages/players/ScrubBarView.h"

#include "shell/RootFixture.h"
#include "support/TableRows.h"
#include "ui/Label.h"

namespace radio {
namespace {

class ScrubBarViewTest : public test::RootFixture {};

TEST_F(ScrubBarViewTest, TheReadOutShowsEachPartAsTwoDigitsOrTheLiveEdge) {
    auto view = ComponentView::view<CurrentTimeView>();
    ASSERT_TRUE(view->hours() && view->minutes() && view->seconds() && view->negative());
    struct Case {
        std::int32_t h, m, s;
        std::string shown;  // hours minutes seconds sign
    };
    // The parts are shown without their sign, and of these rows only the all-zero one reads as
    // live. The magnitude of INT32_MIN, 2147483648, does not fit in 32 bits, so that row needs the
    // sign taken off in a wider type.
    test::forEachRow(std::vector<Case>{{0, 0, 0, "-- -- -- (Live)"},
                                       {1, 5, -5, "01 05 05 -"},
                                       {0, 0, 9, "00 00 09 -"},
                                       {123, 10, 0, "123 10 00 -"},
                                       {INT32_MIN, 0, 0, "2147483648 00 00 -"}},
                     [&](const Case& c) {
                         view->updateWithHours(c.h, c.m, c.s);
                         EXPECT_EQ(view->hours()->text() + " " + view->minutes()->text() + " " + view->seconds()->text() +
                                       " " + view->negative()->text(),
                                   c.shown);
                     });
}

TEST_F(ScrubBarViewTest, TheKnobFollowsOneFingerAcrossTheTrack) {
    std::vector<float> heard;
    auto bar = ScrubBarView::viewWithUpdateBlock([&](float value) { heard.push_back(value); });
    EXPECT_EQ(bar->currentValue(), 0);
    ASSERT_TRUE(bar->scrubButton());
    root().view()->addSubview(bar);
    bar->setFrame(gfx::Rect(0, 300, 320, 44));

    auto touch = ui::TouchDriver::down(*window, {160, 322});
    ui::TouchDriver::move(touch, {200, 322}, 0.1);
    EXPECT_TRUE(bar->isScrubbing());
    // 240 / 320 is 0.75, which a float holds exactly, so the comparison needs no tolerance.
    ui::TouchDriver::move(touch, {240, 322}, 0.2);
    EXPECT_EQ(bar->currentValue(), 0.75f);
    EXPECT_EQ(bar->scrubButton()->center().x, 240) << "the knob under the finger";
    // 400 lies 80 points past the bar's end; unclamped it would give 1.25.
    ui::TouchDriver::move(touch, {400, 322}, 0.3);
    EXPECT_EQ(bar->currentValue(), 1.0f) << "no further than the track's end";
    ui::TouchDriver::up(touch, 0.4);
    EXPECT_FALSE(bar->isScrubbing());
    EXPECT_EQ(bar->currentValue(), 1.0f);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), 1.0f);

    // A value set from code is clamped too, and 0.25 puts the knob at 0.25 * 320 = 80.
    bar->setCurrentValue(-3);
    EXPECT_EQ(bar->currentValue(), 0);
    bar->setCurrentValue(0.25f);
    EXPECT_EQ(bar->scrubButton()->center().x, 80);
}

}  // namespace
}  // namespace radio
