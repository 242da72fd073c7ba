#include "ui/ActivityIndicatorView.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "ui/VisualEffectView.h"

#include "support/RadioTest.h"

namespace ui {
namespace {

class ContentViewsTest : public radio::test::RadioTest {};

TEST_F(ContentViewsTest, ImageViewsPlaceImagesByContentMode) {
    auto view = View::make<ImageView>(gfx::Rect(0, 0, 100, 50));
    view->setImage(gfx::Image::filled(40, 20, gfx::Pixel{1, 2, 3, 255}, 2));  // 20 x 10 points
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size{20, 10}));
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
    view->setFrame(gfx::Rect(0, 0, 100, 100));
    view->setContentMode(ContentMode::ScaleAspectFill);
    EXPECT_EQ(view->imageRect(), gfx::Rect(-50, 0, 200, 100));

    auto lit = gfx::Image::filled(2, 2, gfx::Pixel{9, 9, 9, 255});
    view->setHighlightedImage(lit);
    view->setHighlighted(true);
    EXPECT_EQ(view->displayedImage(), lit);
    view->setAnimationImages({lit, lit, lit});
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
    scroll->scrollRectToVisible(child->frame());
    EXPECT_EQ(scroll->contentOffset(), (gfx::Point{0, 110}));
    EXPECT_EQ(child->convertPoint({0, 0}, screen.get()), (gfx::Point{0, 190}))
        << "the content moved up by the offset";
    scroll->scrollRectToVisible(gfx::Rect(0, 5000, 10, 10));
    EXPECT_EQ(scroll->contentOffset().y, 800) << "never past the end";
    scroll->scrollRectToVisible(gfx::Rect(0, 0, 10, 10));
    EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ContentViewsTest, TextViewsIndicatorsAndEffectViews) {
    radio::test::registerBundleFonts();
    auto text = View::make<TextView>(gfx::Rect(0, 0, 200, 50));
    text->setFont(gfx::Font::named("OpenSans", 14).value());
    text->setText("Kort");
    const double one = text->sizeThatFits({200, 0}).height;
    text->setText("Denne teksten er lang nok til å gå over flere linjer i en smal tekstvisning");
    EXPECT_GT(text->sizeThatFits({200, 0}).height, 2 * one - 16);
    text->layoutIfNeeded();
    EXPECT_EQ(text->contentSize().height, text->sizeThatFits({200, 0}).height);
    std::vector<std::string> opened;
    text->should_interact_with_url = [&](TextView&, const std::string& url) {
        opened.push_back(url);
        return url.rfind("https://", 0) == 0;
    };
    EXPECT_TRUE(text->interactWithURL("https://example.org/"));
    EXPECT_FALSE(text->interactWithURL("tel:123"));
    EXPECT_EQ(opened.size(), 2u);
    text->setEditable(false);
    EXPECT_FALSE(text->becomeFirstResponder());

    auto spinner = ActivityIndicatorView::withStyle(ActivityIndicatorStyle::WhiteLarge);
    EXPECT_EQ(spinner->frame().size, (gfx::Size{37, 37}));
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

}  // namespace
}  // namespace ui
