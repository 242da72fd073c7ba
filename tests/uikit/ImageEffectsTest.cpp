/*
 * Pins down how pictures are greyed and blurred, how a view is cut to a circle, and how a ratio
 * drives a view's frame and alpha. The greying and blurring tests first put the shared application
 * into a state, because the helpers give different results when active, inactive or in the
 * background. They mostly compare one result of a helper with another, so exact grey values are
 * not written down. The mask and ratio tests work on plain views with no window, and the ratio
 * test builds on the frame its earlier calls left.
 */
#include "uikit/BlurHelper.h"
#include "uikit/DesaturationHelper.h"
#include "uikit/MaskHelper.h"
#include "uikit/PropertyChangeHelper.h"

#include "ui/Application.h"
#include "ui/ShapeLayer.h"

#include "support/RadioTest.h"

#include <cmath>

namespace radio {
namespace {

// 2 x 1: a red and a blue pixel.
gfx::ImagePtr redAndBlue() {
    // The arguments are width, height, scale and pixels. A new image is built per call, so the
    // tests compare pixels, not pointers.
    return std::make_shared<gfx::Image>(2, 1, 1, std::vector<gfx::Pixel>{{255, 0, 0, 255}, {0, 0, 255, 255}});
}

class ImageEffectsTest : public test::RadioTest {
protected:
    static void setState(ui::ApplicationState s) {
        auto& app = ui::Application::shared();
        if (s == ui::ApplicationState::Active) app->becomeActive();
        // Inactive is reached by way of Active, so that resigning starts from the same state
        // whatever came before.
        if (s == ui::ApplicationState::Inactive) {
            app->becomeActive();
            app->resignActive();
        }
        if (s == ui::ApplicationState::Background) app->enterBackground();
        // A failed ASSERT leaves only this helper; the calling test would run on in the wrong
        // state, with this failure reported first.
        ASSERT_EQ(app->applicationState(), s);
    }
};

// The order of states matters: grey is made while active and kept, so that the background result
// at the end can be held against it.
TEST_F(ImageEffectsTest, DesaturationByTheApplicationsState) {
    setState(ui::ApplicationState::Active);
    auto grey = DesaturationHelper::desaturateImage(redAndBlue(), 0.0f);
    ASSERT_TRUE(grey);
    const gfx::Pixel p = grey->pixelAt(0, 0);
    EXPECT_EQ(p.r, p.g);
    EXPECT_EQ(p.g, p.b);
    EXPECT_EQ(p.a, 255);
    auto kept = DesaturationHelper::desaturateImage(redAndBlue(), 1.0f);
    EXPECT_EQ(kept->pixels(), redAndBlue()->pixels()) << "saturation 1 keeps the colours";
    // Mixing linearly with grey leaves red minus green at 255 * saturation, whatever the grey
    // weights: 255 * 0.3 = 76.5. The limit of 255 * 0.35 = 89.25 leaves room for rounding.
    auto faint = DesaturationHelper::desaturateImage(redAndBlue(), 0.3f)->pixelAt(0, 0);
    EXPECT_GT(faint.r, faint.g);
    EXPECT_LT(faint.r - faint.g, 255 * 0.35);
    EXPECT_FALSE(DesaturationHelper::desaturateImage(nullptr, 0.3f));

    // The four strongest channels go down to 0.1, matched exactly.
    auto main = DesaturationHelper::desaturateImage(redAndBlue(), "yox1");
    // The text overload turns a channel name into a saturation, so its result must equal that of
    // the number overload at 0.1.
    EXPECT_EQ(main->pixels(), DesaturationHelper::desaturateImage(redAndBlue(), 0.1f)->pixels());
    // A different case, another number or a longer name is no match and falls back to 0.3.
    for (const char* other : {"YOX1", "kalo4", "yox_jazz", ""})
        EXPECT_EQ(DesaturationHelper::desaturateImage(redAndBlue(), other)->pixels(),
                  DesaturationHelper::desaturateImage(redAndBlue(), 0.3f)->pixels())
            << other;

    // While inactive both functions return null even for a good image, so a caller has to be ready
    // for no picture.
    setState(ui::ApplicationState::Inactive);
    EXPECT_FALSE(DesaturationHelper::desaturateImage(redAndBlue(), 0.3f)) << "no picture while inactive";
    EXPECT_FALSE(DesaturationHelper::slowDesaturateImage(redAndBlue(), 0.3f));
    setState(ui::ApplicationState::Background);
    // The background takes another route to the picture, yet at saturation 0 it must agree with
    // the active one pixel for pixel.
    auto slow = DesaturationHelper::desaturateImage(redAndBlue(), 0.0f);
    ASSERT_TRUE(slow) << "the platform's own filter in the background";
    EXPECT_EQ(slow->pixels(), grey->pixels());
}

TEST_F(ImageEffectsTest, BlurOnlyWhileActive) {
    // Black and white halves: a blur mixes them at the seam.
    std::vector<gfx::Pixel> pixels(8 * 2, gfx::Pixel{0, 0, 0, 255});
    // Columns 4 to 7 turn white, so the seam lies between x = 3 and x = 4; pixel (4, 1) is at
    // index 1 * 8 + 4 = 12.
    for (int y = 0; y < 2; ++y)
        for (int x = 4; x < 8; ++x) pixels[std::size_t(y) * 8 + x] = {255, 255, 255, 255};
    // Held as a pointer to const, so that the checks further down can ask for this very object
    // back.
    auto image = std::make_shared<const gfx::Image>(8, 2, 1, pixels);
    setState(ui::ApplicationState::Active);
    auto blurred = BlurHelper::blurImage(image, 1.5f);
    ASSERT_TRUE(blurred);
    EXPECT_EQ(blurred->size(), image->size());
    // Before the blur, column 3 is 0 and column 4 is 255. The limits ask for at least some 20
    // levels to have crossed the seam both ways.
    EXPECT_GT(blurred->pixelAt(3, 0).r, 20);
    EXPECT_LT(blurred->pixelAt(4, 0).r, 235);
    EXPECT_GT(blurred->pixelAt(3, 0).r, BlurHelper::blurImage(image, 0.5f)->pixelAt(3, 0).r) << "the radius is in pixels";
    setState(ui::ApplicationState::Inactive);
    // Compares pointers: outside the active state the input object itself comes back, not a copy
    // and not null as with desaturation.
    EXPECT_EQ(BlurHelper::blurImage(image, 6), image);
    setState(ui::ApplicationState::Background);
    EXPECT_EQ(BlurHelper::blurImage(image, 6), image) << "the same image, unblurred";
}

TEST_F(ImageEffectsTest, ACircularMaskCentredInTheView) {
    auto view = ui::View::make(gfx::Rect(0, 0, 60, 40));
    view->setBackgroundColor(gfx::Color(1, 0, 0, 1));
    MaskHelper::maskViewCircular(*view, 20);
    auto mask = std::dynamic_pointer_cast<ui::ShapeLayer>(view->layer()->mask());
    ASSERT_TRUE(mask);
    ASSERT_TRUE(mask->path());
    // The view's centre is (30, 20); radius 20 gives a box from x = 30 - 20 = 10 and y = 20 - 20 =
    // 0, 40 on a side.
    EXPECT_EQ(mask->path()->bounds(), gfx::Rect(10, 0, 40, 40));
    EXPECT_EQ(mask->lineWidth(), 0);

    // At scale 1 a pixel is a point of the view, so the coordinates below can be read against the
    // circle.
    auto image = view->renderImage(1);
    EXPECT_EQ(image->pixelAt(30, 20).r, 255) << "the centre";
    EXPECT_EQ(image->pixelAt(30, 20).a, 255);
    EXPECT_EQ(image->pixelAt(30, 1).a, 255) << "it touches the top";
    EXPECT_EQ(image->pixelAt(30, 38).a, 255) << "and the bottom";
    EXPECT_EQ(image->pixelAt(2, 20).a, 0) << "outside the circle";
    // Pixel (11, 2) lies inside the box but about 25 points from the centre, beyond the radius of
    // 20. It tells a circle from a square mask.
    EXPECT_EQ(image->pixelAt(11, 2).a, 0) << "the corner of its square";

    // A mask centred anew would start at x = 50 - 20 = 30. It stays at 10, so code that resizes a
    // view has to apply the mask again.
    view->setFrame(gfx::Rect(0, 0, 100, 40));
    EXPECT_EQ(mask->path()->bounds(), gfx::Rect(10, 0, 40, 40)) << "the mask does not follow the size";
}

// The arguments are start, end and ratio. The values fit quadratic curves: easing in gives r * r,
// easing out 1 - (1 - r)², and in-out joins two halves, so 0.25 gives 2 * 0.0625 = 0.125 of the
// way, or 12.5.
TEST_F(ImageEffectsTest, EasingCurves) {
    struct Case {
        float (*curve)(float, float, float);
        float ratio;
        float value;
    } cases[] = {
        {PropertyChangeHelper::noEaseStart, 0.5f, 50},     {PropertyChangeHelper::easeInStart, 0.5f, 25},
        {PropertyChangeHelper::easeOutStart, 0.5f, 75},    {PropertyChangeHelper::easeInOutStart, 0.5f, 50},
        {PropertyChangeHelper::easeInOutStart, 0.25f, 12.5f}, {PropertyChangeHelper::easeInOutStart, 0.75f, 87.5f},
        {PropertyChangeHelper::easeOutStart, 1.0f, 100},   {PropertyChangeHelper::easeInOutStart, 1.0f, 100},
        {PropertyChangeHelper::easeInStart, 2.0f, 400},    // the curves do not clamp
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.curve(0, 100, c.ratio), c.value) << c.ratio;
    // The range may fall: 100 + (20 - 100) * 0.75 = 40.
    EXPECT_FLOAT_EQ(PropertyChangeHelper::easeOutStart(100, 20, 0.5f), 40);
}

TEST_F(ImageEffectsTest, ChangingAPropertyByRatio) {
    auto view = ui::View::make(gfx::Rect(5, 10, 100, 50));
    // A ratio of 1.7 counts as 1 and gives the end value, 150. The clamp belongs to
    // changeProperty, since the curves themselves run on past 1.
    PropertyChangeHelper::changeProperty(PropertyChangeHelper::FrameHeight, *view, 50, 150, 1.7f);
    EXPECT_EQ(view->frame(), gfx::Rect(5, 10, 100, 150)) << "the ratio is clamped";
    // Here -0.2 counts as 0, so the top is set to the start value, 10, where it already was.
    PropertyChangeHelper::changeProperty(PropertyChangeHelper::FrameTop, *view, 10, 90, -0.2f, PropertyChangeHelper::EaseOut);
    EXPECT_EQ(view->frame(), gfx::Rect(5, 10, 100, 150));
    // Easing out is at 0.75 halfway: 10 + 80 * 0.75 = 70. Only the top moves; the height set
    // before stays at 150.
    PropertyChangeHelper::changeProperty(PropertyChangeHelper::FrameTop, *view, 10, 90, 0.5f, PropertyChangeHelper::EaseOut);
    EXPECT_EQ(view->frame(), gfx::Rect(5, 70, 100, 150));
    // With no easing named the change is linear: 1 + (0 - 1) * 0.25 = 0.75.
    PropertyChangeHelper::changeProperty(PropertyChangeHelper::Alpha, *view, 1, 0, 0.25f);
    EXPECT_FLOAT_EQ(float(view->alpha()), 0.75f);

    PropertyChangeHelper::changeProperty(3, *view, 0, 1, 0.5f);
    PropertyChangeHelper::changeProperty(-1, *view, 0, 1, 0.5f);
    EXPECT_EQ(view->frame(), gfx::Rect(5, 70, 100, 150)) << "another kind changes nothing";
    EXPECT_FLOAT_EQ(float(view->alpha()), 0.75f);

    // Halfway would be 60; with no curve for easing 4 the height falls to the start, 30.
    PropertyChangeHelper::changeProperty(PropertyChangeHelper::FrameHeight, *view, 30, 90, 0.5f, 4);
    EXPECT_EQ(view->frame().height(), 30) << "an easing without a curve sets the start value";
    // A NaN compares false with both limits, so an ordinary clamp lets it through; it has to be
    // caught before it reaches the frame.
    PropertyChangeHelper::changeProperty(PropertyChangeHelper::FrameHeight, *view, 30, 90, std::nanf(""));
    EXPECT_EQ(view->frame().height(), 30) << "a ratio that is no number counts as 0";
}

}  // namespace
}  // namespace radio
