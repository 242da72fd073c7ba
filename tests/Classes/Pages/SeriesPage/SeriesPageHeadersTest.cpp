/*
 * Checks the two headers of the series page on their own, with no page or service behind them. One
 * group builds the image header and reads its parts, its fade and the place of its title once the
 * header has shrunk to 86 points. The other gives the title and description header its texts and
 * checks that the height it reports through its callback, the height it answers when asked and the
 * frame of its description agree. Only the tap test needs a window, because it follows a touch and
 * a running animation.
 */
#include "Classes/Pages/SeriesPage/SeriesMetaHeaderView.h"
#include "Classes/Pages/SeriesPage/StickyHeaderView.h"

#include "ui/ImageView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "uikit/HexColor.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxLabel.h"

#include "support/RadioTest.h"

#include <cmath>
#include <string>
#include <vector>

namespace radio {
namespace {

class SeriesPageHeadersTest : public test::RadioTest {
protected:
    void SetUp() override {
        // The base set-up runs first. The bundle's fonts are registered before a header is made,
        // since the tests measure text and its line count depends on the font.
        RadioTest::SetUp();
        test::registerBundleFonts();
    }
};

// ---- The image header

TEST_F(SeriesPageHeadersTest, ANewImageHeaderWaitsWithALoaderAndNoTitle) {
    auto h = ui::View::make<StickyHeaderView>(gfx::Rect(0, 0, 375, 250));
    EXPECT_EQ(h->backgroundColor(), HexColor::initWithHexString("#F6F6F6"));
    EXPECT_TRUE(LoaderEnabled::getLoader(*h));
    EXPECT_EQ(h->titleLabel()->alpha(), 0);
    EXPECT_EQ(h->overlay()->alpha(), 0);
    EXPECT_EQ(h->overlay()->backgroundColor(), gfx::Color::black());
    EXPECT_TRUE(h->clipsToBounds());
    EXPECT_TRUE(h->gradient()->image()) << "the bundle's status-bar gradient";
    // Back to front: picture, gradient, overlay, title (the loader above them).
    const std::vector<ui::View*> order = {h->imageView().get(), h->gradient().get(), h->overlay().get(),
                                          h->titleLabel().get()};
    // Only the first four subviews are compared, by identity, so a view put between them fails
    // here while one added in front of them does not.
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(h->subviews()[i].get(), order[i]) << i;
    EXPECT_EQ(h->imageView()->contentMode(), ui::ContentMode::ScaleAspectFill);
    EXPECT_EQ(h->imageView()->autoresizingMask(), ui::Autoresizing::FlexibleHeight);

    // Any call to setImage ends the wait, with a picture or with null. The loader must be gone
    // after this first call, before a real picture has been set.
    h->setImage(nullptr);
    EXPECT_FALSE(LoaderEnabled::getLoader(*h)) << "even no picture ends the wait";
    auto picture = gfx::Image::filled(4, 4, gfx::Pixel{10, 20, 30, 255});
    h->setImage(picture);
    EXPECT_EQ(h->imageView()->image(), picture);
    EXPECT_TRUE(h->initWithCoder()) << "an interface file cannot make one";
}

TEST_F(SeriesPageHeadersTest, TheTitleAndTheOverlayFollowTheTitlesVisibility) {
    auto h = ui::View::make<StickyHeaderView>(gfx::Rect(0, 0, 375, 250));
    // The title takes the visibility as its alpha and the overlay takes 0.6 of it, so at 0.5 the
    // title stands at 0.5 and the overlay at 0.3. Even at full visibility the overlay lets 40
    // percent of the picture through.
    const struct {
        double visibility, title, overlay;
    } cases[] = {{1, 1, 0.6}, {0.5, 0.5, 0.3}, {0, 0, 0}};
    for (const auto& c : cases) {
        h->setTitleVisibility(c.visibility);
        EXPECT_EQ(h->titleVisibility(), c.visibility);
        EXPECT_DOUBLE_EQ(h->titleLabel()->alpha(), c.title) << c.visibility;
        EXPECT_DOUBLE_EQ(h->overlay()->alpha(), c.overlay) << c.visibility;
    }
}

TEST_F(SeriesPageHeadersTest, ALongTitleEndsWithAnEllipsisOnTwoLinesInTheCollapsedBar) {
    auto h = ui::View::make<StickyHeaderView>(gfx::Rect(0, 0, 375, 250));
    h->setTitle("Historier fra fjellet og havet, fortalt av de som bodde der gjennom hundre lange vintre");
    const auto& label = *h->titleLabel();
    // The title is centred across the header: 375 - 80 = 295 wide, with its middle at 375 / 2 =
    // 187.5.
    EXPECT_EQ(label.frame().width(), 295) << "80 points narrower than the header";
    EXPECT_EQ(label.frame().midX(), 187.5);
    EXPECT_EQ(label.frame().midY(), 50) << "level with the back arrow";
    // Shrunk to the bar, the header still holds both lines.
    h->setFrame(gfx::Rect(0, 300, 375, 86));
    h->layoutIfNeeded();
    EXPECT_GE(label.frame().minY(), 0);
    EXPECT_LE(label.frame().maxY(), 86);
    EXPECT_EQ(label.textColor(), gfx::Color::whiteColor());
    EXPECT_EQ(label.font().pointSize(), 16);
    // What is drawn is read apart from the text that was set: two lines, cut short. The ellipsis
    // takes three bytes in UTF-8, hence the last three bytes of the string.
    const auto shown = label.shown();
    EXPECT_EQ(shown.lineCount, 2);
    EXPECT_TRUE(shown.truncated);
    EXPECT_EQ(shown.text.substr(shown.text.size() - 3), "…");
}

// ---- The title and description header

// A description of seven lines in the header's 335-point column.
const char* const kLongDescription =
    "Hver uke tar vi deg med til en ny dal i innlandet, der folk forteller om gårdene, elvene og vintrene "
    "som formet dem. Vi møter smeder, budeier og skoleførere, hører om flommen som tok brua og om festen "
    "som varte i tre dager, og vi leser fra brev som har ligget i skuffer i over hundre år. Hvert program "
    "ender med en sang fra stedet, sunget av noen som fortsatt bor der.";

TEST_F(SeriesPageHeadersTest, TheHeightIsTheDescriptionsBottomEdgeAndItsPadding) {
    auto h = ui::View::make<SeriesMetaHeaderView>(gfx::Rect(0, 0, 375, 400));
    // Heights are collected in order, so the tests can tell how often the callback ran as well as
    // what it last said.
    std::vector<double> reported;
    h->setOnContentHeightDidChange([&](double height) { reported.push_back(height); });
    h->setTitle("Dalen");
    EXPECT_TRUE(reported.empty()) << "a title reports nothing";
    // The title's height is measured rather than written down, so the sums below hold for whatever
    // the font gives. The width is the header's less 20 points on either side: 375 - 40 = 335.
    const double titleHeight = h->titleLabel()->intrinsicContentSizeForWidth(335).height;
    ASSERT_GT(titleHeight, 0);
    // From the top: 22 points, the title, 14 points, the description and 20 points below it. An
    // empty description counts as 0 high, yet both gaps around it stay.
    EXPECT_EQ(h->currentHeight(), 22 + titleHeight + 14 + 0 + 20) << "an empty description";
    EXPECT_EQ(h->titleLabel()->font().pointSize(), 26);
    EXPECT_EQ(h->descriptionLabel()->font().pointSize(), 13);
    EXPECT_EQ(h->descriptionLabel()->textColor(), HexColor::initWithHexString("#26292A"));

    h->setDescriptionText(kLongDescription);
    ASSERT_EQ(reported.size(), 1u) << "once";
    const auto& description = *h->descriptionLabel();
    EXPECT_EQ(description.frame(), gfx::Rect(20, 22 + titleHeight + 14, 335, description.frame().height()));
    // A new description starts folded: three of its seven lines are shown and the rest is cut.
    EXPECT_EQ(description.displayedLineCount(), 3);
    EXPECT_TRUE(description.isTruncated());
    // The callback, currentHeight and the laid-out frame must agree as soon as the text is set,
    // because the test asks for no layout pass in between.
    EXPECT_EQ(reported[0], description.frame().maxY() + 20);
    EXPECT_EQ(reported[0], h->currentHeight());

    // The intrinsic height: the bottom edge rounded up, without the padding.
    const gfx::Size intrinsic = h->intrinsicContentSize();
    EXPECT_EQ(intrinsic.width, 375);
    EXPECT_EQ(intrinsic.height, std::ceil(description.frame().maxY()));
    // Rounding up adds less than one point, so the intrinsic height stays under the bottom edge
    // plus 1, which is currentHeight - 20 + 1. With a bottom edge of 130.4 the current height is
    // 150.4 and the intrinsic one 131, below 131.4.
    EXPECT_LT(intrinsic.height, h->currentHeight() - 19);
}

TEST_F(SeriesPageHeadersTest, ATapOnTheDescriptionUnfoldsAndFoldsItInsideOneAnimation) {
    auto window = ui::Window::makeWithScreenBounds();
    window->makeKeyAndVisible();
    auto h = ui::View::make<SeriesMetaHeaderView>(gfx::Rect(0, 0, 375, 400));
    window->addSubview(h);
    h->setTitle("Dalen");
    h->setDescriptionText(kLongDescription);
    // The folded height is kept so that the second tap can be shown to return to exactly this
    // value.
    const double folded = h->currentHeight();
    // The page moves what lies below in answer; inside the animation that moves too.
    auto below = ui::View::make(gfx::Rect(0, folded, 375, 10));
    window->addSubview(below);
    std::vector<double> reported;
    h->setOnContentHeightDidChange([&](double height) {
        reported.push_back(height);
        below->setFrame(gfx::Rect(0, height, 375, 10));
    });

    // The whole header takes the tap, the description too.
    ASSERT_TRUE(ui::TouchDriver::tap(*h));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_GT(reported[0], folded);
    // Zero lines means no limit, so the text takes all seven it needs. Folding sets the limit back
    // to 3.
    EXPECT_EQ(h->descriptionLabel()->numberOfLines(), 0);
    EXPECT_EQ(h->descriptionLabel()->displayedLineCount(), 7);
    EXPECT_FALSE(h->descriptionLabel()->isTruncated());
    EXPECT_FALSE(below->layer()->animationKeys().empty()) << "moved inside the animation";
    // The clock stands at 0.29 s here and at 0.31 s after the next step, so the two checks close
    // in on a duration of 0.3 s from both sides.
    advance(0.29);
    EXPECT_FALSE(below->layer()->animationKeys().empty());
    advance(0.02);
    EXPECT_TRUE(below->layer()->animationKeys().empty()) << "of 0.3 s";

    ASSERT_TRUE(ui::TouchDriver::tap(*h));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1], folded);
    EXPECT_EQ(h->descriptionLabel()->numberOfLines(), 3);

    // A text that fits in three lines toggles too, at the same height.
    h->setDescriptionText("Kort.");
    // The new text is set before the record is cleared, so a height it reports is not counted with
    // the two toggles.
    reported.clear();
    h->toggleDescriptionSize();
    h->toggleDescriptionSize();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0], reported[1]);
}

}  // namespace
}  // namespace radio
