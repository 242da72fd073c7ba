/*
 * Checks views that show content, by geometry in the first three tests and by pixels in the last.
 * Image, scroll, text and effect views get known frames and contents, and their rectangles,
 * offsets and sizes are compared with figures worked out by hand. The closing test stacks several
 * views in one window, lays it out, renders it once at scale 1 and reads single pixels, so that a
 * point in the window is also a pixel in the picture. Layout comes before reading wherever a view
 * works out sizes or places its parts lazily.
 */
#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/VisualEffectView.h"

#include "support/RadioTest.h"

namespace ui {
namespace {

class ContentViewsTest : public radio::test::RadioTest {};

TEST_F(ContentViewsTest, ImageViewsPlaceImagesByContentMode) {
    auto view = View::make<ImageView>(gfx::Rect(0, 0, 100, 50));
    // The mode arithmetic is in points: 40 x 20 pixels at scale 2 make 20 x 10.
    view->setImage(gfx::Image::filled(40, 20, gfx::Pixel{1, 2, 3, 255}, 2));  // 20 x 10 points
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size{20, 10}));
    // Scaling to fit takes the smaller of 100/20 and 50/10. Both are 5, so it fills this frame
    // just as ScaleToFill does. Center leaves (100-20)/2 = 40 and (50-10)/2 = 20, BottomRight
    // 100-20 = 80 and 50-10 = 40.
    struct Case {
        ContentMode mode;
        gfx::Rect rect;
    } cases[] = {
        {ContentMode::ScaleToFill, gfx::Rect(0, 0, 100, 50)},
        {ContentMode::ScaleAspectFit, gfx::Rect(0, 0, 100, 50)},
        {ContentMode::Center, gfx::Rect(40, 20, 20, 10)},
        {ContentMode::TopLeft, gfx::Rect(0, 0, 20, 10)},
        {ContentMode::BottomRight, gfx::Rect(80, 40, 20, 10)},
    };
    for (const auto& c : cases) {
        view->setContentMode(c.mode);
        EXPECT_EQ(view->imageRect(), c.rect) << int(c.mode);
    }
    // In a square frame the two ratios differ: 100/20 = 5 and 100/10 = 10. Filling takes the
    // larger, giving 200 x 100, and centring puts the left edge at (100-200)/2 = -50.
    view->setFrame(gfx::Rect(0, 0, 100, 100));
    view->setContentMode(ContentMode::ScaleAspectFill);
    EXPECT_EQ(view->imageRect(), gfx::Rect(-50, 0, 200, 100));

    auto lit = gfx::Image::filled(2, 2, gfx::Pixel{9, 9, 9, 255});
    view->setHighlightedImage(lit);
    view->setHighlighted(true);
    EXPECT_EQ(view->displayedImage(), lit);
    view->setAnimationImages({lit, lit, lit});
    // One pass of three images takes 3/30 = 0.1 s, two take 0.2 s. The animation must still run at
    // 0.19 s and end by itself at 0.2 s.
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    advance(0.19);
    EXPECT_TRUE(view->isAnimating());
    advance(0.01);
    EXPECT_FALSE(view->isAnimating()) << "three images at 30 a second, twice";
}

TEST_F(ContentViewsTest, ScrollViewsMoveTheirBoundsAndScrollToRectangles) {
    auto screen = View::make(gfx::Rect(0, 0, 100, 400));
    auto scroll = View::make<ScrollView>(gfx::Rect(0, 0, 100, 200));
    screen->addSubview(scroll);
    auto child = View::make(gfx::Rect(0, 300, 10, 10));
    scroll->addSubview(child);
    scroll->setContentSize({100, 1000});
    EXPECT_EQ(scroll->maximumContentOffset(), (gfx::Point{0, 800}));
    // Scrolls just far enough: the child ends at y 310 and 200 points are visible, so the offset
    // becomes 310-200 = 110. In the screen the child then sits at 300-110 = 190.
    scroll->scrollRectToVisible(child->frame());
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 110}));
    EXPECT_EQ(child->convertPoint({0, 0}, screen.get()), (gfx::Point{0, 190}))
        << "the content moved up by the offset";
    // Showing this rectangle would need 5010-200 = 4810, which is cut to the maximum of 800.
    scroll->scrollRectToVisible(gfx::Rect(0, 5000, 10, 10));
    EXPECT_EQ(scroll->contentOffset().y, 800) << "never past the end";
    scroll->scrollRectToVisible(gfx::Rect(0, 0, 10, 10));
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ContentViewsTest, TextViewsIndicatorsAndEffectViews) {
    // Has to precede Font::named, whose result is unwrapped with value() straight away.
    radio::test::registerBundleFonts();
    auto text = View::make<TextView>(gfx::Rect(0, 0, 200, 50));
    text->setFont(gfx::Font::named("OpenSans", 14).value());
    text->setText("Kort");
    const double one = text->sizeThatFits({200, 0}).height;
    text->setText("Denne teksten er lang nok til å gå over flere linjer i en smal tekstvisning");
    EXPECT_GT(text->sizeThatFits({200, 0}).height, 2 * one - 16);
    // The content size is brought up to date by layout, so it is read only afterwards.
    text->layoutIfNeeded();
    EXPECT_EQ(text->contentSize().height, text->sizeThatFits({200, 0}).height);
    std::vector<std::string> opened;
    // The closure's answer becomes the result of interactWithURL. It records both addresses, the
    // refused one too, hence two entries.
    text->should_interact_with_url = [&](TextView&, const std::string& url) {
        opened.push_back(url);
        return url.rfind("https://", 0) == 0;
    };
    EXPECT_TRUE(text->interactWithURL("https://example.org/"));
    EXPECT_FALSE(text->interactWithURL("tel:123"));
    EXPECT_EQ(opened.size(), 2u);
    text->setEditable(false);
    EXPECT_FALSE(text->becomeFirstResponder());

    // The text is drawn inside its inset and moves as the view scrolls.
    text->setText("Kort");
    text->setFrame(gfx::Rect(0, 0, 200, 100));
    // Finds the topmost row with a pixel more than half opaque, or -1 if nothing is drawn. This
    // works only while the view's own background is clear, since an opaque one would count as ink
    // in row 0.
    auto inkTop = [&] {
        const gfx::ImagePtr drawn = text->renderImage(1);
        for (int y = 0; y < drawn->pixelHeight(); ++y)
            for (int x = 0; x < drawn->pixelWidth(); ++x)
                if (drawn->pixelAt(x, y).a > 128) return y;
        return -1;
    };
    const int top = inkTop();
    EXPECT_GE(top, int(text->textContainerInset().top)) << "dark text, below the inset";
    // Content 400 high in a frame of 100 leaves 300 points to scroll, so an offset of 4 is in
    // range. It must not exceed top, or the first row of ink would leave the picture.
    text->setContentSize({200, 400});
    text->setContentOffset({0, 4});
    EXPECT_EQ(inkTop(), top - 4);

    auto spinner = ActivityIndicatorView::withStyle(ActivityIndicatorStyle::WhiteLarge);
    EXPECT_EQ(spinner->frame().size, (gfx::Size{37, 37}));
    // A spinner that is not running hides itself. With hidesWhenStopped off, stopping leaves it in
    // sight.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());

    auto effect = VisualEffectView::withEffect(BlurEffectStyle::Dark);
    effect->setFrame(gfx::Rect(0, 0, 50, 50));
    effect->subviewContainer().addSubview(View::make());
    effect->layoutIfNeeded();
    EXPECT_EQ(effect->contentView()->frame(), gfx::Rect(0, 0, 50, 50));
    EXPECT_EQ(effect->contentView()->subviews().size(), 1u);
}

TEST_F(ContentViewsTest, BarsSeparatorsSwitchesSpinnersAndBlurAreDrawn) {
    auto window = Window::makeWithScreenBounds();
    window->setBackgroundColor(gfx::Color::whiteColor());
    auto bar = View::make<NavigationBar>(gfx::Rect(0, 20, 375, 44));
    bar->setBarTintColor(gfx::Color(0, 0, 1, 1));
    // An opaque bar lets the tint be compared exactly, with nothing behind it mixed in.
    bar->setTranslucent(false);
    // 132 points hold three rows of 44, so the first row's last line of pixels is at 64+43.
    auto table = View::make<TableView>(gfx::Rect(0, 64, 375, 132));
    table->number_of_rows_in_section = [](TableView&, long) { return 3L; };
    table->cell_for_row = [](TableView&, IndexPath) { return TableViewCell::withStyle(CellStyle::Default, "row"); };
    table->setSeparatorColor(gfx::Color(1, 0, 0, 1));
    auto toggle = View::make<Switch>(gfx::Rect(20, 220, 51, 31));
    toggle->setOn(true);
    auto spinner = ActivityIndicatorView::withStyle(ActivityIndicatorStyle::Large);
    spinner->setFrame(gfx::Rect(100, 220, 37, 37));
    // Without this the spinner would stay hidden and no spokes could be counted.
    spinner->startAnimating();
    // Black and white stripes under a blur come out grey.
    auto stripes = View::make(gfx::Rect(0, 300, 375, 100));
    // Each period of 4 is two black columns, then two white. Thus x = 248 (4*62) is black and x =
    // 250 is white.
    for (int x = 0; x < 375; x += 4) {
        auto stripe = View::make(gfx::Rect(x, 0, 2, 100));
        stripe->setBackgroundColor(gfx::Color(0, 0, 0, 1));
        stripes->addSubview(stripe);
    }
    auto blur = VisualEffectView::withEffect(BlurEffectStyle::Light);
    blur->setFrame(gfx::Rect(0, 300, 187, 100));
    // The order is the stacking order. The blur comes after the stripes it has to cover, and being
    // 187 wide it leaves those on the right sharp for comparison.
    for (auto& v : std::vector<std::shared_ptr<View>>{bar, table, toggle, spinner, stripes, blur}) window->addSubview(v);
    window->layoutIfNeeded();
    auto picture = window->renderImage(1);
    auto at = [&](int x, int y) { return picture->pixelAt(x, y); };
    EXPECT_EQ(at(10, 40), (gfx::Pixel{0, 0, 255, 255})) << "the bar's tint";
    EXPECT_EQ(at(10, 10), (gfx::Pixel{0, 0, 255, 255})) << "up under the status bar";
    EXPECT_EQ(at(100, 64 + 43), (gfx::Pixel{255, 0, 0, 255})) << "a separator along the row's bottom";
    EXPECT_EQ(at(5, 64 + 43), (gfx::Pixel{255, 255, 255, 255})) << "inset from the left";
    EXPECT_EQ(at(100, 64 + 20), (gfx::Pixel{255, 255, 255, 255}));
    // The switch spans x 20 to 71. When it is on the knob lies to the right, so 24 hits the track
    // and 60 the knob.
    const gfx::Pixel track = at(24, 235), knob = at(60, 235);
    EXPECT_GT(track.g, 150);
    EXPECT_LT(track.r, 120) << "green where the switch is on";
    EXPECT_EQ(knob, (gfx::Pixel{255, 255, 255, 255}));
    int grey = 0;
    for (int y = 220; y < 257; ++y)
        for (int x = 100; x < 137; ++x) grey += at(x, y).r < 200;
    EXPECT_GT(grey, 20) << "the spokes of the spinner";
    // Unblurred, x = 50 (4*12+2) would be a white column, so a value under 220 there shows that
    // black has been mixed in.
    const gfx::Pixel blurred = at(50, 350), sharp = at(248, 350), sharpGap = at(250, 350);
    EXPECT_EQ(sharp, (gfx::Pixel{0, 0, 0, 255}));
    EXPECT_EQ(sharpGap, (gfx::Pixel{255, 255, 255, 255}));
    EXPECT_GT(blurred.r, 90);
    EXPECT_LT(blurred.r, 220) << "the stripes behind the blur run together";
}

}  // namespace
}  // namespace ui
