#include "ui/Label.h"

#include "support/RadioTest.h"

namespace ui {
namespace {

class LabelTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        radio::test::registerBundleFonts();
    }
    static std::shared_ptr<Label> label(const std::string& text, double size, gfx::Rect frame) {
        auto l = View::make<Label>(frame);
        l->setFont(gfx::Font::systemFont(size));
        l->setText(text);
        return l;
    }
};

TEST_F(LabelTest, ShrinksToFitItsWidthBeforeItTruncates) {
    auto name = label("Østlandet", 120, gfx::Rect(0, 0, 200, 150));
    const double natural = name->sizeThatFits({0, 0}).width;
    ASSERT_GT(natural, 200);
    EXPECT_TRUE(name->isTruncated()) << "without shrinking";
    EXPECT_EQ(name->actualScaleFactor(), 1);

    name->setAdjustsFontSizeToFitWidth(true);
    const double scale = name->actualScaleFactor();
    EXPECT_LT(scale, 200 / natural + 0.01);
    EXPECT_GT(scale, 200 / natural - 0.05);
    EXPECT_FALSE(name->isTruncated());
    EXPECT_EQ(name->displayedText(), "Østlandet");
    EXPECT_EQ(name->intrinsicContentSize().width, natural) << "its natural size does not shrink";

    // Not below the minimum: then it truncates at that size.
    name->setMinimumScaleFactor(0.9);
    EXPECT_EQ(name->actualScaleFactor(), 0.9);
    EXPECT_TRUE(name->isTruncated());
    // Text that fits is drawn at its own size.
    name->setText("Yo");
    EXPECT_EQ(name->actualScaleFactor(), 1);
}

TEST_F(LabelTest, SaysWhatItShowsWhenTruncated) {
    auto title = label("Nyheter fra hele landet hver hele time", 17, gfx::Rect(0, 0, 120, 21));
    EXPECT_TRUE(title->isTruncated());
    const std::string shown = title->displayedText();
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
    EXPECT_EQ(shown.substr(0, 4), "Nyhe") << shown;
    EXPECT_EQ(title->displayedLineCount(), 1);

    title->setNumberOfLines(2);
    const double twoLines = title->sizeThatFits({120, 0}).height;
    title->setFrame(gfx::Rect(0, 0, 120, twoLines));
    EXPECT_TRUE(title->isTruncated());
    EXPECT_EQ(title->displayedLineCount(), 2);
    EXPECT_NE(title->displayedText().find("hele"), std::string::npos) << title->displayedText();

    title->setNumberOfLines(0);
    EXPECT_TRUE(title->isTruncated()) << "as many lines as its height holds";
    EXPECT_EQ(title->displayedLineCount(), 2);
    title->setFrame(gfx::Rect(0, 0, 120, twoLines - 2));
    EXPECT_EQ(title->displayedLineCount(), 1) << "a line that does not wholly fit does not show";
    title->setFrame(gfx::Rect(0, 0, 120, title->sizeThatFits({120, 0}).height));
    EXPECT_FALSE(title->isTruncated()) << "as many lines as it needs";
    EXPECT_EQ(title->displayedText(), title->text());
    EXPECT_GE(title->displayedLineCount(), 3);
}

}  // namespace
}  // namespace ui
