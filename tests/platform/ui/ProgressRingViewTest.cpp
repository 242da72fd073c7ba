#include "ui/ProgressRingView.h"

#include "support/RadioTest.h"

#include <cmath>
#include <limits>

namespace ui {
namespace {

class ProgressRingViewTest : public radio::test::RadioTest {};

const gfx::Color kBlue(0, 0, 1, 1);
const gfx::Color kGrey(0.5, 0.5, 0.5, 1);

// The pixel of a 40-point ring at an angle from 12 o'clock, clockwise, in
// per cent of a turn.
gfx::Pixel at(const gfx::ImagePtr& image, double percent, double radius = 18) {
    const double a = -M_PI / 2 + percent / 100 * 2 * M_PI;
    return image->pixelAtPoint({20 + radius * std::cos(a), 20 + radius * std::sin(a)});
}
bool isBlue(gfx::Pixel p) { return p.b > 200 && p.r < 60 && p.a > 200; }
bool isGrey(gfx::Pixel p) { return p.r > 100 && p.r < 160 && p.b < 160 && p.a > 200; }

std::shared_ptr<ProgressRingView> ring(double value) {
    auto view = View::make<ProgressRingView>(gfx::Rect(0, 0, 40, 40));
    view->setMaxValue(1);
    view->setProgressLineWidth(4);
    view->setEmptyLineWidth(4);
    view->setProgressColor(kBlue);
    view->setEmptyLineColor(kGrey);
    view->setValue(value);
    return view;
}

TEST_F(ProgressRingViewTest, TheArcGrowsClockwiseFromTwelveOClockOverTheTrack) {
    auto quarter = ring(0.25)->renderImage(2);
    EXPECT_TRUE(isBlue(at(quarter, 2)));
    EXPECT_TRUE(isBlue(at(quarter, 12.5)));
    EXPECT_TRUE(isBlue(at(quarter, 23)));
    EXPECT_TRUE(isGrey(at(quarter, 27)));
    EXPECT_TRUE(isGrey(at(quarter, 60)));
    EXPECT_TRUE(isGrey(at(quarter, 98)));
    EXPECT_EQ(quarter->pixelAtPoint({20, 20}).a, 0) << "nothing inside";
    EXPECT_EQ(quarter->pixelAtPoint({1, 1}).a, 0) << "nor outside";
    EXPECT_TRUE(isGrey(at(quarter, 60, 19.5))) << "inset by its width, within the bounds";

    // Beyond the maximum a full ring; below zero, not a number, or no
    // maximum: the track alone.
    auto full = ring(3)->renderImage(2);
    for (double p : {1.0, 50.0, 99.0}) EXPECT_TRUE(isBlue(at(full, p))) << p;
    for (double value : {-1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(isGrey(at(ring(value)->renderImage(2), 2))) << value;
    auto noMaximum = ring(0.5);
    noMaximum->setMaxValue(0);
    EXPECT_TRUE(isGrey(at(noMaximum->renderImage(2), 10)));
}

TEST_F(ProgressRingViewTest, AngleAndRotationAreSharesOfATurn) {
    struct Case {
        double angle, rotation, value;
        double start, end;  // radians from 3 o'clock, clockwise
    } cases[] = {
        {100, 50, 0.5, -M_PI / 2 + 2 * M_PI, M_PI / 2 + 2 * M_PI},  // from 12 o'clock half round
        {100, 0, 0.25, M_PI / 2, M_PI},                              // from 6 o'clock to 9
        {50, 75, 1, M_PI / 2 + 1.5 * M_PI, M_PI / 2 + 2.5 * M_PI},   // half a ring from 9 o'clock
    };
    for (const auto& c : cases) {
        auto view = ring(c.value);
        view->setProgressAngle(c.angle);
        view->setProgressRotationAngle(c.rotation);
        EXPECT_NEAR(view->startAngle(), c.start, 1e-9) << c.angle << "/" << c.rotation;
        EXPECT_NEAR(view->arcEndAngle(), c.end, 1e-9) << c.angle << "/" << c.rotation;
    }
    // Half a ring leaves the other half empty, track and all.
    auto half = ring(0);
    half->setProgressAngle(50);
    half->setProgressRotationAngle(50);
    auto image = half->renderImage(2);
    EXPECT_TRUE(isGrey(at(image, 25)));
    EXPECT_EQ(at(image, 75).a, 0);
}

}  // namespace
}  // namespace ui
