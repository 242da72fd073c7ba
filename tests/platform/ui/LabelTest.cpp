/*
 * Labels are given a text, a font size and a frame, then asked how they would show the text:
 * scale, line count, truncation and the displayed string. Expected values come from the labels'
 * own measurements, not from fixed pixel sizes, so the tests hold for whatever metrics the
 * registered fonts have. The later tests are about remembered measurements: they first make a
 * label measure, then change it and look for answers left over from before.
 */
#include "ui/Label.h"

#include "support/RadioTest.h"

#include <functional>
#include <vector>

namespace ui {
namespace {

class LabelTest : public radio::test::RadioTest {
protected:
    // The fonts are registered before a test makes its first label, since every width below is
    // measured with them.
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
    // Zero stands for no limit, so this is the width of the whole text on one line.
    const double natural = name->sizeThatFits({0, 0}).width;
    // If the text already fitted in 200 points, nothing below would test shrinking.
    ASSERT_GT(natural, 200);
    EXPECT_TRUE(name->isTruncated()) << "without shrinking";
    EXPECT_EQ(name->actualScaleFactor(), 1);

    name->setAdjustsFontSizeToFitWidth(true);
    const double scale = name->actualScaleFactor();
    // The scale may fall a little short of the exact ratio but hardly above it. With a natural
    // width of 400 the ratio is 0.5, and the scale must lie between 0.45 and 0.51.
    EXPECT_LT(scale, 200 / natural + 0.01);
    EXPECT_GT(scale, 200 / natural - 0.05);
    EXPECT_FALSE(name->isTruncated());
    EXPECT_EQ(name->displayedText(), "Østlandet");
    EXPECT_EQ(name->intrinsicContentSize().width, natural) << "its natural size does not shrink";

    // Not below the minimum: then it truncates at that size.
    name->setMinimumScaleFactor(0.9);
    // Holds only if the natural width is over 200 / 0.9, about 222 points; otherwise the text
    // would fit at a scale above the minimum.
    EXPECT_EQ(name->actualScaleFactor(), 0.9);
    EXPECT_TRUE(name->isTruncated());
    // Text that fits is drawn at its own size.
    name->setText("Yo");
    // Shrinking is still on and the minimum still 0.9, so the scale of 1 comes from the short text
    // alone.
    EXPECT_EQ(name->actualScaleFactor(), 1);
}

TEST_F(LabelTest, SaysWhatItShowsWhenTruncated) {
    auto title = label("Nyheter fra hele landet hver hele time", 17, gfx::Rect(0, 0, 120, 21));
    EXPECT_TRUE(title->isTruncated());
    const std::string shown = title->displayedText();
    // The ellipsis is three bytes in UTF-8, so the last three bytes of the string are that one
    // character.
    EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026") << shown;
    EXPECT_EQ(shown.substr(0, 4), "Nyhe") << shown;
    EXPECT_EQ(title->displayedLineCount(), 1);

    title->setNumberOfLines(2);
    // The height of exactly two lines at this width, used below as a frame that holds two and no
    // more.
    const double twoLines = title->sizeThatFits({120, 0}).height;
    title->setFrame(gfx::Rect(0, 0, 120, twoLines));
    EXPECT_TRUE(title->isTruncated());
    EXPECT_EQ(title->displayedLineCount(), 2);
    EXPECT_NE(title->displayedText().find("hele"), std::string::npos) << title->displayedText();

    // Zero lifts the cap on lines, which leaves the frame's height as the only limit.
    title->setNumberOfLines(0);
    EXPECT_TRUE(title->isTruncated()) << "as many lines as its height holds";
    EXPECT_EQ(title->displayedLineCount(), 2);
    // Two points short of two lines, so only the first has room.
    title->setFrame(gfx::Rect(0, 0, 120, twoLines - 2));
    EXPECT_EQ(title->displayedLineCount(), 1) << "a line that does not wholly fit does not show";
    // Measured again with no cap, the text asks for its full height, which is at least three
    // lines.
    title->setFrame(gfx::Rect(0, 0, 120, title->sizeThatFits({120, 0}).height));
    EXPECT_FALSE(title->isTruncated()) << "as many lines as it needs";
    EXPECT_EQ(title->displayedText(), title->text());
    EXPECT_GE(title->displayedLineCount(), 3);
}

// What the last measurement tells without a layout agrees with what a
// layout of the label shows.
TEST_F(LabelTest, ItsMeasurementTellsWhenItShowsAllOfItsText) {
    struct Case {
        const char* name;
        const char* text;
        double width;
        int lines;
        bool adjusts;
        bool tells;  // whether the measurement alone tells it
    };
    // A false answer does not mean that text is cut off: "several lines" has the same short text
    // and width as "fits". Only a label set to one line, with a width that holds its text, can be
    // answered from the measurement; the others need a layout.
    const std::vector<Case> cases = {
        {"fits", "Yox 2", 120, 1, false, true},
        {"wider than its bounds", "Nyheter fra hele landet hver hele time", 120, 1, false, false},
        {"shrinks to fit", "Nyheter fra hele landet hver hele time", 120, 1, true, false},
        {"fits and may shrink", "Yox 2", 120, 1, true, true},
        {"several lines", "Yox 2", 120, 2, false, false},
        {"no width", "Yox 2", 0, 1, false, false},
    };
    for (const auto& c : cases) {
        auto l = label(c.text, 17, gfx::Rect(0, 0, c.width, 10));
        l->setNumberOfLines(c.lines);
        l->setAdjustsFontSizeToFitWidth(c.adjusts);
        // The order matters: the answer is false until intrinsicContentSize below has measured the
        // text.
        EXPECT_FALSE(l->showsAllAtFullSize()) << c.name << ": not measured yet";
        (void)l->intrinsicContentSize();
        EXPECT_EQ(l->showsAllAtFullSize(), c.tells) << c.name;
        // Where the measurement claims that all is shown, the real layout must say the same on
        // each count.
        if (c.tells) {
            const Label::Shown shown = l->shown();
            EXPECT_FALSE(shown.truncated) << c.name;
            EXPECT_EQ(shown.scaleFactor, 1) << c.name;
            EXPECT_EQ(shown.lineCount, 1) << c.name;
            EXPECT_EQ(shown.text, c.text) << c.name;
        }
    }
    // A narrower frame or new text asks for a layout again.
    auto l = label("Yox 2", 17, gfx::Rect(0, 0, 120, 10));
    (void)l->intrinsicContentSize();
    // Confirms the starting point, so that the false after the narrower frame comes from that
    // frame.
    ASSERT_TRUE(l->showsAllAtFullSize());
    l->setFrame(gfx::Rect(0, 0, 20, 10));
    EXPECT_FALSE(l->showsAllAtFullSize());
    EXPECT_TRUE(l->isTruncated());
    // The width goes back first, so the next false is due to the new text and not to the narrow
    // frame.
    l->setFrame(gfx::Rect(0, 0, 120, 10));
    l->setText("Nyheter fra hele landet hver hele time");
    EXPECT_FALSE(l->showsAllAtFullSize());
}

// A label remembers its last measurement and what it showed; every change
// that can change them is measured anew, as a label made with the change
// from the start.
TEST_F(LabelTest, MeasuresAgainAfterEachChangeOfItsText) {
    struct Case {
        const char* name;
        std::function<void(Label&)> change;
    };
    // Each change must alter the label's size at a width of 120, as going from unlimited lines to
    // one does. A new row that leaves the size alone fails the check for it below.
    const std::vector<Case> cases = {
        {"text", [](Label& l) { l.setText("Nyheter fra hele landet hver hele time, og mer"); }},
        {"attributed text",
         [](Label& l) {
             gfx::TextAttributes big;
             big.font = gfx::Font::systemFont(30);
             l.setAttributedText(gfx::AttributedString("Nyheter fra hele landet", big));
         }},
        {"font", [](Label& l) { l.setFont(gfx::Font::systemFont(24)); }},
        {"number of lines", [](Label& l) { l.setNumberOfLines(1); }},
    };
    // Builds the reference label, changed before it has measured anything, so it has no earlier
    // answer to fall back on.
    auto made = [](const std::function<void(Label&)>& change) {
        auto l = label("Nyheter fra hele landet hver hele time", 17, gfx::Rect(0, 0, 120, 60));
        l->setNumberOfLines(0);
        // made(nullptr) gives an empty function, and calling that would throw.
        if (change) change(*l);
        return l;
    };
    for (const auto& c : cases) {
        auto l = made(nullptr);
        // Makes the label measure before the change, so there is an old answer that could wrongly
        // survive.
        const gfx::Size before = l->sizeThatFits({120, 0});
        EXPECT_EQ(l->sizeThatFits({120, 0}), before) << c.name << ": asked again";
        (void)l->displayedText();  // what it shows is remembered too
        c.change(*l);
        // A fresh reference label is made for every comparison, so none of them relies on what
        // another one left remembered.
        EXPECT_EQ(l->displayedText(), made(c.change)->displayedText()) << c.name;
        EXPECT_EQ(l->displayedLineCount(), made(c.change)->displayedLineCount()) << c.name;
        const gfx::Size expected = made(c.change)->sizeThatFits({120, 0});
        // Without a difference in size, an outdated answer would pass the next check unnoticed.
        EXPECT_NE(expected, before) << c.name << ": the change should show in the size";
        EXPECT_EQ(l->sizeThatFits({120, 0}), expected) << c.name;
        EXPECT_EQ(l->intrinsicContentSizeForWidth(120), expected) << c.name;
        // Another width is measured at that width, and back again.
        EXPECT_EQ(l->sizeThatFits({400, 0}), made(c.change)->sizeThatFits({400, 0})) << c.name;
        EXPECT_EQ(l->sizeThatFits({120, 0}), expected) << c.name;
    }
}

}  // namespace
}  // namespace ui
