/*
 * Checks a row of titled segments with a sliding marker, and a button view that shows its title in
 * capitals. The container builds segments, a bottom line and the marker as its subviews from the
 * titles and a width. A tap goes from a segment's button to the container, which selects the
 * segment and hands its title to the callback; here that callback writes to the fixture's heard
 * list. The marker is not tied to the selection: it moves only when updateMarker is given a scroll
 * view. Building without a callback, or with no titles, gives different behaviour that is checked
 * as well.
 */
#include "uikit/ProgramInfoButtonView.h"
#include "uikit/SegmentedContainerView.h"

#include "support/RadioTest.h"
#include "ui/ScrollView.h"

#include <cmath>

namespace radio {
namespace {

class SegmentedContainerTest : public test::RadioTest {
protected:
    // Titles in the order in which the callback got them; an empty list means no one was told.
    std::vector<std::string> heard;
    // Without the flag the function object stays empty, which the container treats as a case of
    // its own. The callback captures the fixture, so a container must not be tapped after its
    // test.
    std::shared_ptr<SegmentedContainerView> threePages(bool withCallback = true) {
        std::function<void(const std::string&)> changed;
        if (withCallback) changed = [this](const std::string& title) { heard.push_back(title); };
        return SegmentedContainerView::viewWithTitles({"Direkte", "Mitt innhold", "Oppdag"}, 320, changed);
    }
    // A finger down and up on the segment's button.
    static void tap(SegmentedButtonView& segment) {
        // The events go out one by one, so that the dimming can be seen between press and release.
        segment.button()->sendActionsForControlEvents(ui::ControlEvent::TouchDown);
        EXPECT_DOUBLE_EQ(segment.titleLabel()->alpha(), 0.6) << "the title dims while pressed";
        segment.button()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
        EXPECT_DOUBLE_EQ(segment.titleLabel()->alpha(), 1.0);
    }
    // Colours hold fractions of 1, so they are rounded back to bytes before comparing: 0xD5 is
    // 213, stored as about 0.835, and 0.835 * 255 rounds to 213. No colour at all never matches,
    // and the colour must be fully opaque.
    static bool sameColor(const std::optional<gfx::Color>& c, int rgb) {
        if (!c) return false;
        auto byte = [](double v) { return int(std::lround(v * 255)); };
        return byte(c->red()) == (rgb >> 16) && byte(c->green()) == ((rgb >> 8) & 0xFF) && byte(c->blue()) == (rgb & 0xFF) &&
               c->alpha() == 1;
    }
};

TEST_F(SegmentedContainerTest, EqualSegmentsALineAlongTheBottomAndAMarkerUnderTheFirst) {
    auto container = threePages();
    // 320 does not divide by 3: the segments are about 106.67 wide and start at 0, 106.67 and
    // 213.33, so these are compared as floats.
    const float width = 320.0f / 3;
    ASSERT_EQ(container->buttons().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& segment = container->buttons()[i];
        EXPECT_FLOAT_EQ(float(segment->frame().x()), width * float(i));
        EXPECT_FLOAT_EQ(float(segment->frame().width()), width);
        EXPECT_EQ(segment->frame().y(), 0);
        EXPECT_EQ(segment->frame().height(), 44) << "the interface file's height";
        EXPECT_FLOAT_EQ(float(segment->button()->frame().width()), width) << "the button covers its segment";
        // With a callback the shared marker does the job, so the segments' own indicators stay
        // hidden.
        EXPECT_TRUE(segment->selectedIndicator()->isHidden());
        EXPECT_FALSE(segment->selected());
    }
    EXPECT_EQ(container->buttons()[1]->title(), "Mitt innhold");
    EXPECT_EQ(container->buttons()[1]->button()->accessibilityHint(), "Mitt innhold");
    EXPECT_EQ(container->frame(), gfx::Rect(0, 0, 320, 44));
    EXPECT_TRUE(sameColor(container->backgroundColor(), 0xFFFFFF));

    // Later subviews lie on top. The marker must come after the line, because the two overlap at
    // the bottom.
    ASSERT_EQ(container->subviews().size(), 5u) << "three segments, the line, the marker on top";
    const auto& line = container->subviews()[3];
    // 44 - 2 = 42 for the line; the marker, 5 high, starts at 44 - 5 = 39, so both end at the
    // bottom edge.
    EXPECT_EQ(line->frame(), gfx::Rect(0, 42, 320, 2));
    EXPECT_TRUE(sameColor(line->backgroundColor(), 0xD5D5D5));
    const auto& marker = container->marker();
    EXPECT_EQ(container->subviews()[4], marker);
    EXPECT_EQ(marker->frame().origin, (gfx::Point{0, 39}));
    EXPECT_FLOAT_EQ(float(marker->frame().width()), width);
    EXPECT_EQ(marker->frame().height(), 5);
    EXPECT_TRUE(sameColor(marker->backgroundColor(), 0x171A1B));

    // The line stretches with the width and stays at the bottom.
    container->setFrame(gfx::Rect(0, 0, 480, 60));
    EXPECT_EQ(line->frame(), gfx::Rect(0, 58, 480, 2));

    auto pages = ui::View::make<ui::ScrollView>(gfx::Rect(0, 0, 320, 400));
    // Three pages of 320 points, one per segment.
    pages->setContentSize({960, 400});
    pages->setContentOffset({640, 0});
    container->updateMarker(*pages);
    // The marker's place is the offset divided by the number of segments: 640 / 3 is where the
    // third segment starts. The container is 480 wide by now, but that does not enter into it.
    EXPECT_FLOAT_EQ(float(marker->frame().x()), 640.0f / 3);
    // Half a page gives half a segment, about 53.33.
    pages->setContentOffset({160, 0});
    container->updateMarker(*pages);
    EXPECT_FLOAT_EQ(float(marker->frame().x()), 160.0f / 3) << "it slides while the pages scroll";
}

TEST_F(SegmentedContainerTest, SelectingByIndex) {
    auto container = threePages();
    // A new row has nothing selected; the title then is a fixed word, so callers get text in any
    // case.
    EXPECT_EQ(container->selectedIndex(), SegmentedContainerView::kNotFound);
    EXPECT_EQ(container->selectedTitle(), "UNKNOWN");
    container->selectIndex(2);
    EXPECT_EQ(container->selectedIndex(), 2);
    EXPECT_EQ(container->selectedTitle(), "Oppdag");
    EXPECT_FALSE(container->buttons()[0]->selected());
    EXPECT_TRUE(heard.empty()) << "selecting in code tells no one";
    EXPECT_EQ(container->marker()->frame().x(), 0) << "nor moves the marker";
    // An index past the end clears the selection; it does not keep the 2 from before.
    container->selectIndex(5);
    EXPECT_EQ(container->selectedIndex(), SegmentedContainerView::kNotFound);
    for (const auto& b : container->buttons()) EXPECT_FALSE(b->selected());
}

TEST_F(SegmentedContainerTest, ATapSelectsTheSegmentAndHandsItsTitleOn) {
    auto container = threePages();
    tap(*container->buttons()[1]);
    EXPECT_EQ(heard, (std::vector<std::string>{"Mitt innhold"}));
    EXPECT_EQ(container->selectedIndex(), 1);
    EXPECT_TRUE(container->buttons()[1]->selectedIndicator()->isHidden()) << "the marker shows the selection";
    // A tap on another segment must also release the first, so that one at most is selected.
    tap(*container->buttons()[0]);
    EXPECT_EQ(container->selectedIndex(), 0);
    EXPECT_FALSE(container->buttons()[1]->selected());

    // With no callback the segment shows its own indicator instead, and the container records no
    // selection.
    auto silent = threePages(false);
    tap(*silent->buttons()[2]);
    EXPECT_FALSE(silent->buttons()[2]->selectedIndicator()->isHidden()) << "its own indicator shows";
    EXPECT_EQ(silent->selectedIndex(), SegmentedContainerView::kNotFound);
}

TEST_F(SegmentedContainerTest, RebuildingAndAnEmptyRow) {
    auto container = threePages();
    container->setupWithTitles({"A", "B"}, 200);
    ASSERT_EQ(container->buttons().size(), 2u);
    // Two segments, the line and the marker: the old five subviews must be gone, not joined by new
    // ones.
    EXPECT_EQ(container->subviews().size(), 4u);
    EXPECT_EQ(container->buttons()[1]->frame().x(), 100);
    tap(*container->buttons()[1]);
    // The callback given when the container was first made has to survive the rebuild, since
    // setupWithTitles takes none.
    EXPECT_EQ(heard, (std::vector<std::string>{"B"}));

    // No titles leave no segments, line or marker, and a height of 0, though the width is kept.
    container->setupWithTitles({}, 320);
    EXPECT_TRUE(container->buttons().empty());
    EXPECT_TRUE(container->subviews().empty());
    EXPECT_FALSE(container->marker());
    EXPECT_EQ(container->frame(), gfx::Rect(0, 0, 320, 0));
    auto pages = ui::View::make<ui::ScrollView>(gfx::Rect(0, 0, 320, 400));
    // There is no marker to move and no segment count to divide by; both calls below must pass
    // without effect.
    pages->setContentOffset({100, 0});
    container->updateMarker(*pages);
    container->selectIndex(0);
    EXPECT_EQ(container->selectedIndex(), SegmentedContainerView::kNotFound);
}

TEST_F(SegmentedContainerTest, TheProgrammeInfoButtonShowsItsTitleInCapitalsAndTellsItsCallback) {
    int presses = 0;
    // The callback gets the view itself. Capitals must reach beyond ASCII: the å in the title
    // becomes Å.
    auto view = ProgramInfoButtonView::viewWithTitle("Om programmet på Yox", [&](ProgramInfoButtonView& v) {
        ++presses;
        EXPECT_EQ(v.label()->text(), "OM PROGRAMMET PÅ YOX");
    });
    ASSERT_TRUE(view->label());
    EXPECT_EQ(view->label()->text(), "OM PROGRAMMET PÅ YOX");
    // The button is the last subview, on top of the label, so touches land on it.
    auto button = std::dynamic_pointer_cast<ui::Button>(view->contentView()->subviews().back());
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(presses, 1);

    // An empty callback must not be called. press is run directly with the other view's button as
    // sender; the count stays at 1 and the view is not left selected.
    auto bare = ProgramInfoButtonView::viewWithTitle("Episoder", {});
    bare->press(*button);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(bare->isSelected());
}

}  // namespace
}  // namespace radio
