/*
 * Tests a strip of season titles in which the highlight and the bar are separate state. Setting
 * the titles builds the segments and comes first, because the other calls work on those segments.
 * Setting the selected index moves the highlight and scrolls its segment into view, while the
 * offset progress places the bar, so a page has to drive both. Scrolling to a segment is animated,
 * so the tests advance the clock before they read the offset.
 */
#include "Classes/Pages/SeriesPage/SegmentedSeasonPickerView.h"

#include "Classes/Pages/SeriesPage/SegmentView.h"

#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "uikit/YoxLabel.h"

#include "support/RadioTest.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace radio {
namespace {

class SegmentedSeasonPickerTest : public test::RadioTest {
protected:
    // The fonts must be registered before a picker measures its titles, since the segments take
    // their widths from them.
    void SetUp() override {
        RadioTest::SetUp();
        test::registerBundleFonts();
    }
    // The height of 50 is what places the bar, 2 points high, at y 48.
    static std::shared_ptr<SegmentedSeasonPickerView> picker(double width = 320) {
        return ui::View::make<SegmentedSeasonPickerView>(gfx::Rect(0, 0, width, 50));
    }
    static std::vector<std::string> seasons(int n) {
        std::vector<std::string> titles;
        for (int k = 1; k <= n; ++k) titles.push_back("Sesong " + std::to_string(k));
        return titles;
    }
    // Gives the segments the widths (and so the places) of the example.
    static void widths(SegmentedSeasonPickerView& p, std::vector<double> ws) {
        double x = 0;
        // The index into the segments is not checked, so there must be at least as many segments
        // as widths. Widths of 100 and 60 put the segments at x 0 and 100.
        for (std::size_t k = 0; k < ws.size(); ++k) {
            p.segments()[k]->setFrame(gfx::Rect(x, 0, ws[k], 50));
            x += ws[k];
        }
    }
    static gfx::Rect bar(const SegmentedSeasonPickerView& p) { return p.selectionIndicator()->frame(); }
    // The highlight shows only in the alpha of the title, 1 for the highlighted segment and 0.55
    // for the others, so this list reads it for the whole strip.
    static std::vector<double> alphas(const SegmentedSeasonPickerView& p) {
        std::vector<double> out;
        for (const auto& s : p.segments()) out.push_back(s->titleLabel()->alpha());
        return out;
    }
};

TEST_F(SegmentedSeasonPickerTest, ANewPickerIsEmptyWithItsBarAtTheBottom) {
    auto p = picker();
    EXPECT_EQ(p->backgroundColor(), gfx::Color::whiteColor());
    EXPECT_TRUE(p->segments().empty());
    EXPECT_FALSE(p->selectedIndex());
    EXPECT_TRUE(p->bottomSeparatorView()->isHidden());
    EXPECT_EQ(bar(*p), gfx::Rect(0, 48, 0, 2));
    EXPECT_EQ(p->selectionIndicator()->superview(), p->scrollView().get()) << "the bar scrolls with the titles";
    EXPECT_EQ(p->subviews()[0], p->bottomSeparatorView()) << "the strip lies over the separator";
    EXPECT_FALSE(p->scrollView()->showsHorizontalScrollIndicator());
    EXPECT_TRUE(p->initWithCoder()) << "an interface file cannot make one";
    // The strip and the separator get their frames from this layout pass, whereas the bar has its
    // place before it.
    p->layoutIfNeeded();
    EXPECT_EQ(p->scrollView()->frame(), gfx::Rect(0, 0, 320, 50));
    EXPECT_EQ(p->bottomSeparatorView()->frame(), gfx::Rect(0, 48, 320, 2));
}

TEST_F(SegmentedSeasonPickerTest, TitlesMakeSegmentsSideBySideAsWideAsTheirTitles) {
    auto p = picker();
    p->setTitles({"Sesong 1", "Sesong 12", "Vinter"});
    ASSERT_EQ(p->segments().size(), 3u);
    // Runs along the strip as the sum of the widths so far, so a gap or an overlap between two
    // segments fails at the later one.
    double x = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& s = *p->segments()[k];
        SCOPED_TRACE(k);
        EXPECT_EQ(s.frame().x(), x);
        EXPECT_EQ(s.frame().height(), 50);
        // The 40 points are the room beside the title, both sides together.
        EXPECT_EQ(s.frame().width(), s.titleLabel()->intrinsicContentSize().width + 40);
        EXPECT_EQ(s.accessibilityLabel(), p->titles()[k]);
        EXPECT_EQ(s.titleLabel()->text(), p->titles()[k]);
        EXPECT_EQ(s.titleLabel()->font().pointSize(), 12);
        EXPECT_EQ(s.titleLabel()->alpha(), 0.55);
        x += s.frame().width();
    }
    EXPECT_FALSE(p->bottomSeparatorView()->isHidden());
    EXPECT_EQ(p->scrollView()->contentSize().width, 321) << "narrower than the picker: one point wider, so it bounces";
    EXPECT_EQ(bar(*p), gfx::Rect(0, 48, p->segments()[0]->frame().width(), 2));

    // One title: no separator, the bar under it. None: nothing at all.
    p->setTitles({"Sesong 1"});
    EXPECT_TRUE(p->bottomSeparatorView()->isHidden());
    EXPECT_EQ(bar(*p).width(), p->segments()[0]->frame().width());
    p->setTitles({});
    EXPECT_TRUE(p->segments().empty());
    EXPECT_EQ(p->scrollView()->contentSize().width, 321);
    // With no segments there is nothing to place or highlight. Both calls must get through that,
    // and index 0 must not be stored as selected.
    p->setSelectionIndicatorOffsetProgress(0.5);
    p->setSelectedIndex(0);
    EXPECT_FALSE(p->selectedIndex());
}

TEST_F(SegmentedSeasonPickerTest, TheBarSlidesAndStretchesWithTheProgress) {
    auto p = picker();
    p->setTitles({"A", "B"});
    widths(*p, {100, 60});
    // The progress times the number of segments gives a position, whose whole part picks a segment
    // and whose rest moves the bar towards the next. For 0.25 the position is 0.5, so x is 0.5 *
    // 100 = 50 and the width is 100 + 0.5 * (60 - 100) = 80. For -0.05 it is -0.1, giving x -10
    // and width 104. For 0.55 it is 1.1, giving x 100 + 0.1 * 60 = 106, and the width stays 60
    // because no segment follows.
    const struct {
        double progress;
        gfx::Rect bar;
    } cases[] = {
        {0, {0, 48, 100, 2}},
        {0.25, {50, 48, 80, 2}},      // half-way: from the middle of the first, half-way between the widths
        {0.5, {100, 48, 60, 2}},      // at rest on the second page
        {0.4999999999999, {100, 48, 60, 2}},  // a hair under a whole step: the next segment, never the one before
        {-0.05, {-10, 48, 104, 2}},   // bouncing before the first page: out to the left
        {0.55, {106, 48, 60, 2}},     // and past the last: out to the right
        {7, {100, 48, 60, 2}},        // far beyond: held at the last segment
    };
    // The order matters at the end: the case of 7 comes last, and the checks after this loop
    // expect its bar and its progress to be still in place.
    for (const auto& c : cases) {
        p->setSelectionIndicatorOffsetProgress(c.progress);
        EXPECT_EQ(bar(*p), c.bar) << c.progress;
    }
    // A progress that is not finite is dropped whole, leaving both the bar and the stored value.
    // The stored value is 7 and not a limited one, so holding the bar at the last segment affects
    // only where it is drawn.
    for (double ignored : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        p->setSelectionIndicatorOffsetProgress(ignored);
        EXPECT_EQ(bar(*p), cases[6].bar);
        EXPECT_EQ(p->selectionIndicatorOffsetProgress(), 7);
    }
}

TEST_F(SegmentedSeasonPickerTest, AtRestOnAnyPageTheBarCoversThatPagesSegment) {
    // The pager at rest on page k of n reports its offset over its content
    // width; 22, 23 and 26 pages on pages 15, 13 and 15, and 10 on page 3,
    // are among those whose division comes out a hair short of or over k / n.
    const double pageWidth = 375;
    for (int n = 1; n <= 30; ++n) {
        auto p = picker();
        p->setTitles(seasons(n));
        for (int k = 0; k < n; ++k) {
            // The same division the pager makes, rounding included. Writing k / n instead could
            // round differently and miss the cases this test is for.
            p->setSelectionIndicatorOffsetProgress((k * pageWidth) / (n * pageWidth));
            const gfx::Rect segment = p->segments()[std::size_t(k)]->frame();
            // The tolerance forgives rounding in the last digits, while a bar on the wrong segment
            // would be off by a whole segment's width.
            ASSERT_NEAR(bar(*p).x(), segment.x(), 1e-9) << k << " of " << n;
            ASSERT_NEAR(bar(*p).width(), segment.width(), 1e-9) << k << " of " << n;
        }
    }
}

TEST_F(SegmentedSeasonPickerTest, SelectingHighlightsAndScrollsTheSegmentIntoView) {
    auto p = picker();
    p->setTitles(seasons(10));
    const double content = p->scrollView()->contentSize().width;
    const gfx::Rect last = p->segments()[9]->frame();
    EXPECT_EQ(content, last.maxX()) << "wider than the picker: the segments' width";
    // If the content fitted the picker there would be nothing to scroll, and the offsets below
    // would prove nothing.
    ASSERT_GT(content, 321);

    p->setSelectedIndex(9);
    EXPECT_EQ(*p->selectedIndex(), 9);
    EXPECT_EQ(alphas(*p)[9], 1.0);
    // The scroll is animated, so the offset is final only once the clock has passed the
    // animation's duration.
    advance(ui::ScrollView::kScrollAnimationDuration + 0.1);
    // The scroll goes only as far as needed. A content 800 wide, for example, would stop at 800 -
    // 320 = 480.
    EXPECT_EQ(p->scrollView()->contentOffset().x, last.maxX() - 320) << "its right edge on the picker's";
    EXPECT_EQ(bar(*p).x(), 0) << "selecting leaves the bar to the progress";

    p->setSelectedIndex(0);
    advance(ui::ScrollView::kScrollAnimationDuration + 0.1);
    EXPECT_EQ(p->scrollView()->contentOffset().x, 0);
    EXPECT_EQ(alphas(*p), (std::vector<double>{1, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55, 0.55}));

    // An index outside the segments changes nothing but brings the
    // highlighted one into view again.
    p->scrollView()->setContentOffset({200, 0});
    // The ten segments have the indexes 0 to 9, so these two calls try the first value past each
    // end.
    p->setSelectedIndex(10);
    p->setSelectedIndex(-1);
    advance(ui::ScrollView::kScrollAnimationDuration + 0.1);
    EXPECT_EQ(*p->selectedIndex(), 0);
    EXPECT_EQ(p->scrollView()->contentOffset().x, 0);
}

TEST_F(SegmentedSeasonPickerTest, ATapHighlightsThenTellsAndTheSameTapAgainTellsAgain) {
    // A tap travels through a window, so the picker has to stand in one that is key and visible.
    auto window = ui::Window::makeWithScreenBounds();
    window->makeKeyAndVisible();
    auto p = picker();
    window->addSubview(p);
    p->setTitles(seasons(3));
    std::vector<std::string> log;
    // The alphas are read inside the callback, which is how the log proves that the highlight was
    // set before the call. The picker is captured by reference, since a copied shared pointer
    // inside its own callback would make the picker own itself.
    p->setDidSelectIndex([&](int index) {
        log.push_back(std::to_string(index) + (alphas(*p)[std::size_t(index)] == 1 ? " highlighted" : " not highlighted"));
    });
    ASSERT_TRUE(ui::TouchDriver::tap(*p->segments()[1]));
    ASSERT_TRUE(ui::TouchDriver::tap(*p->segments()[1]));
    ASSERT_TRUE(ui::TouchDriver::tap(*p->segments()[2]));
    EXPECT_EQ(log, (std::vector<std::string>{"1 highlighted", "1 highlighted", "2 highlighted"}));
    EXPECT_EQ(alphas(*p), (std::vector<double>{0.55, 0.55, 1}));
}

TEST_F(SegmentedSeasonPickerTest, NewTitlesStartTheLayoutOverAndKeepOnlyTheHighlightIndex) {
    auto p = picker();
    p->setTitles(seasons(3));
    p->setSelectedIndex(2);
    // With three segments 2/3 is position 2, so the bar stands under the third one and its return
    // to the first can be seen later.
    p->setSelectionIndicatorOffsetProgress(2.0 / 3);
    // This copy keeps the old segments alive. Their addresses cannot be used again for new ones,
    // and their superviews can still be asked for.
    const auto before = p->segments();
    p->setTitles(seasons(3));
    ASSERT_EQ(p->segments().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NE(p->segments()[k], before[k]) << "made anew";
        EXPECT_FALSE(before[k]->superview()) << "the old ones are gone";
    }
    // Old segments left behind in the strip would make this seven.
    EXPECT_EQ(p->scrollView()->subviews().size(), 4u) << "the bar and the three new segments";
    EXPECT_EQ(bar(*p), gfx::Rect(0, 48, p->segments()[0]->frame().width(), 2));
    EXPECT_EQ(alphas(*p), (std::vector<double>{0.55, 0.55, 0.55})) << "none highlighted";
    // The stored index and the visible highlight differ from here on, so a caller that wants the
    // highlight back has to set the index again.
    EXPECT_EQ(*p->selectedIndex(), 2) << "until the page highlights one";
}

}  // namespace
}  // namespace radio
