/*
 * Checks the small helpers behind the programme tables: paging by VoiceOver, the refresh timer,
 * the fade-in of rows, the single action of a control and the bold parts of a text. The table
 * tests share a fixture with one plain table on a window, whose row count they can change before a
 * reload. Timed behaviour is checked just before and just after the moment it is due, by moving
 * the clock with advance(). A test that needs its own control, label or timer owner makes it
 * locally.
 */
#include "pages/programs/OneAction.h"
#include "pages/programs/RefreshTimer.h"
#include "pages/programs/RowFadeIn.h"
#include "pages/programs/TextParts.h"
#include "pages/programs/VoiceOverPaging.h"

#include "core/HTMLHelper.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "gfx/AttributedString.h"
#include "ui/Accessibility.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

#include "support/RadioTest.h"
#include "support/TableRows.h"

#include <cmath>

namespace radio {
namespace {

// A plain table of twelve 44-point rows on the key window, 220 points high:
// five rows in view at a time.
class OlderTableHelpersTest : public test::RadioTest {
protected:
    // The cell class and both data callbacks must be in place before reloadData(), which asks for
    // them. The layout at the end makes the first five rows (5 x 44 = 220), so a test can read
    // visible rows at once.
    void SetUp() override {
        RadioTest::SetUp();
        window = ui::Window::makeWithScreenBounds();
        window->makeKeyAndVisible();
        table = ui::View::make<ui::TableView>(gfx::Rect(0, 0, 375, 220));
        table->registerClass<ui::TableViewCell>("row");
        // Reads the member when it is asked, so a test changes rows and calls reloadData() to get
        // another table size.
        table->number_of_rows_in_section = [this](ui::TableView&, long) { return rows; };
        table->cell_for_row = [](ui::TableView& t, ui::IndexPath path) { return t.dequeueReusableCell("row", path); };
        // Room below the rows, so that even the last row can stand at the top.
        table->setTableFooterView(ui::View::make(gfx::Rect(0, 0, 375, 200)));
        window->addSubview(table);
        table->reloadData();
        table->layoutIfNeeded();
    }
    void TearDown() override {
        table.reset();
        window.reset();
        RadioTest::TearDown();
    }
    // Needs at least one visible row: front() of an empty list is undefined, so the test of the
    // empty table reads the content offset instead.
    long firstVisible() { return table->indexPathsForVisibleRows().front().row; }
    void showFrom(long row) {
        // Row 11 starts at 484. With the footer the content is 12 x 44 + 200 = 728 high and can
        // scroll to 508, so that row too reaches the top.
        table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Top, false);
        table->layoutIfNeeded();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    long rows = 12;
};

TEST_F(OlderTableHelpersTest, VoiceOverPagesUpAndDownWithinTheRows) {
    struct Case {
        const char* name;
        double screenHeight;
        long from;
        int direction;
        // The expected first row. A page is 2 rows at height 600 and 3 at 667, and the target is
        // held within 0 to 11: from 1 up gives -2 and becomes 0, from 10 down gives 13 and becomes
        // 11.
        long to;
    } cases[] = {
        {"down on a small screen", 600, 0, VoiceOverPaging::kScrollDown, 2},
        {"down on a tall screen", 667, 0, VoiceOverPaging::kScrollDown, 3},
        {"up on a tall screen", 667, 6, VoiceOverPaging::kScrollUp, 3},
        {"up from the top stays at the first row", 667, 1, VoiceOverPaging::kScrollUp, 0},
        {"down near the end stops at the last row", 667, 10, VoiceOverPaging::kScrollDown, 11},
    };
    test::forEachRow(cases, [&](const Case& c) {
        // Changes the screen alone; the table keeps its 220 points. The size of the step thus
        // comes from the screen's height and not from the rows in view.
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, 375, c.screenHeight));
        showFrom(c.from);
        EXPECT_TRUE(VoiceOverPaging::scroll(*table, c.direction));
        table->layoutIfNeeded();
        EXPECT_EQ(firstVisible(), c.to);
    });
    // False tells the caller that the direction was not handled; up and down return true even when
    // they stop at an end.
    for (int direction : {1, 2, 5, 6}) EXPECT_FALSE(VoiceOverPaging::scroll(*table, direction)) << direction;
}

TEST_F(OlderTableHelpersTest, APageScrollAnnouncesTheNewFirstRowAMomentLater) {
    ui::Accessibility::clearPosted();
    ASSERT_TRUE(VoiceOverPaging::scroll(*table, VoiceOverPaging::kScrollDown));
    // The two advances stand on either side of 0.1 s: nothing is posted at 0.09, and one
    // notification is there at 0.11.
    advance(0.09);
    EXPECT_TRUE(ui::Accessibility::posted().empty());
    advance(0.02);
    auto posted = ui::Accessibility::posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].notification, ui::AccessibilityNotification::LayoutChanged);
    EXPECT_EQ(posted[0].element.lock(), table->cellForRowAtIndexPath({0, firstVisible()}));

    // A table gone by then is left alone.
    VoiceOverPaging::scroll(*table, VoiceOverPaging::kScrollDown);
    // The window holds the table as well, so it has to let go before reset() can free it while the
    // announcement is pending. The count stays at the one from the first scroll.
    table->removeFromSuperview();
    table.reset();
    advance(0.2);
    EXPECT_EQ(ui::Accessibility::posted().size(), 1u);
}

TEST_F(OlderTableHelpersTest, AnEmptyTableTakesThePageScrollAndMovesNothing) {
    // The scroll still counts as handled with no rows, and neither a target row of -1 nor an
    // offset may come out of it.
    rows = 0;
    table->reloadData();
    EXPECT_TRUE(VoiceOverPaging::scroll(*table, VoiceOverPaging::kScrollDown));
    EXPECT_TRUE(VoiceOverPaging::scroll(*table, VoiceOverPaging::kScrollUp));
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(VoiceOverPaging::status(*table), "rader 0 til 0 av 0");
}

TEST_F(OlderTableHelpersTest, TheScrollStatusCountsFromOne) {
    EXPECT_EQ(VoiceOverPaging::status(*table), "rader 1 til 5 av 12");
    showFrom(4);
    // Row indexes start at 0 and the spoken ones at 1: the rows with index 4 to 8 are read as 5 to
    // 9.
    EXPECT_EQ(VoiceOverPaging::status(*table), "rader 5 til 9 av 12");
}

// An owner of a refresh loop that counts its runs.
struct Refreshing : std::enable_shared_from_this<Refreshing> {
    void update() {
        ++runs;
        // Plans the next run from within this one, which is what makes it a loop.
        // shared_from_this() needs the object to be held by a shared_ptr, so the tests create it
        // with make_shared.
        timer.rearm(shared_from_this(), &Refreshing::update);
    }
    RefreshTimer timer;
    int runs = 0;
};

TEST_F(OlderTableHelpersTest, TheRefreshLoopRunsEveryTwoSecondsUntilItsOwnerGoes) {
    auto owner = std::make_shared<Refreshing>();
    owner->update();
    advance(1.99);
    EXPECT_EQ(owner->runs, 1);
    advance(0.02);
    EXPECT_EQ(owner->runs, 2);
    // Planning again replaces what was pending: one firing, 2 s after the last plan.
    advance(1.0);
    // The clock is at 3.01 and a firing was due at about 4. This call is the third run and moves
    // the firing to 5.01, so nothing happens up to 4.51 and the fourth run has come by 5.11.
    owner->update();
    advance(1.5);
    EXPECT_EQ(owner->runs, 3);
    advance(0.6);
    EXPECT_EQ(owner->runs, 4);

    // The timer holds its owner weakly: once the owner goes, nothing runs.
    std::weak_ptr<Refreshing> weak = owner;
    owner.reset();
    // Expires at once although a firing is pending, so the timer keeps no strong reference. The
    // advance after it passes the moment when that firing was due.
    EXPECT_TRUE(weak.expired());
    advance(5);

    auto stopped = std::make_shared<Refreshing>();
    stopped->update();
    stopped->timer.invalidate();
    EXPECT_FALSE(stopped->timer.isPending());
    advance(5);
    EXPECT_EQ(stopped->runs, 1);
}

TEST_F(OlderTableHelpersTest, ArmingUnlessPendingKeepsTheFiringThatIsPlanned) {
    auto owner = std::make_shared<Refreshing>();
    owner->timer.armUnlessPending(owner, &Refreshing::update);
    advance(1.5);
    // Were this to replace the first plan, the firing would move from 2.0 to 3.5 and runs would
    // still be 0 at 2.1. Unlike rearm(), it leaves a pending firing alone.
    owner->timer.armUnlessPending(owner, &Refreshing::update);
    advance(0.6);
    EXPECT_EQ(owner->runs, 1) << "the first plan stood";
}

TEST_F(OlderTableHelpersTest, RowsFadeInOneAfterTheOther) {
    bool hookSawTheTableShown = false;
    // The hook runs between two states: the table is already opaque and its rows are still at 0.
    // Shown in another order, the rows would flash before they fade.
    RowFadeIn::fadeIn(*table, [&] {
        hookSawTheTableShown = table->alpha() == 1;
        for (const auto& cell : table->visibleCells()) EXPECT_EQ(cell->alpha(), 0);
    });
    EXPECT_TRUE(hookSawTheTableShown);
    const auto cells = table->visibleCells();
    ASSERT_EQ(cells.size(), 5u);
    // Taken right after the call, since the begin times are compared with it to a millionth of a
    // second.
    const double now = ui::currentMediaTime();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto& layer = *cells[i]->layer();
        ASSERT_EQ(layer.animationKeys().size(), 1u) << "row " << i;
        const auto animation = layer.animationForKey(layer.animationKeys().front());
        EXPECT_DOUBLE_EQ(animation->duration(), 0.1) << "row " << i;
        // A begin time of 0 starts at once.
        const double begin = animation->beginTime() == 0 ? now : animation->beginTime();
        // Row i starts 0.05 s after the one before: row 4 begins at 0.2 and, lasting 0.1, ends at
        // 0.3. That is why the animations are gone after the 0.35 below.
        EXPECT_NEAR(begin - now, 0.05 * double(i), 1e-6) << "row " << i;
        EXPECT_EQ(cells[i]->alpha(), 1) << "the end value, at once";
    }
    advance(0.35);
    for (const auto& cell : cells) EXPECT_TRUE(cell->layer()->animationKeys().empty());
}

TEST_F(OlderTableHelpersTest, AControlCarriesOneActionForItsEvents) {
    auto button = ui::View::make<ui::Button>(gfx::Rect(0, 0, 44, 44));
    std::vector<std::string> taps;
    // Stands for an action that was there before the helper was used. It is on the same event, so
    // set() must remove it too and not just its own earlier ones.
    button->addTarget(this, [&](ui::Control&) { taps.push_back("from the interface file"); },
                      ui::ControlEvent::TouchUpInside);
    button->addTarget(this, [&](ui::Control&) { taps.push_back("touch down"); }, ui::ControlEvent::TouchDown);
    for (const char* item : {"A", "B", "B", "C"})
        OneAction::set(*button, [&taps, item](ui::Control&) { taps.push_back(item); });
    button->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    // Four calls to set() leave the last one, and a repeated "B" adds nothing.
    EXPECT_EQ(taps, std::vector<std::string>{"C"});
    EXPECT_EQ(button->actionCount(ui::ControlEvent::TouchDown), 1u) << "other events keep theirs";
    OneAction::clear(*button);
    EXPECT_EQ(button->actionCount(ui::ControlEvent::TouchUpInside), 0u);
}

TEST_F(OlderTableHelpersTest, TextPartsAtOddPositionsAreBold) {
    test::registerBundleFonts();
    struct Case {
        const char* name;
        std::string tagged;
        std::vector<std::string> parts;
        std::string boldWords;
    } cases[] = {
        {"the middle word tagged", "Lange <em>samtaler</em> her", {"Lange ", "samtaler", " her"}, "samtaler"},
        {"a text that starts with a tag", "<em>Rundt</em> i landet", {"", "Rundt", " i landet"}, "Rundt"},
        {"no tags", "Bare tekst", {"Bare tekst"}, ""},
        {"two tagged words", "<b>En</b> og <b>to</b>", {"", "En", " og ", "to", ""}, "Ento"},
    };
    test::forEachRow(cases, [&](const Case& c) {
        // Splitting at the tags makes plain and tagged text alternate, so the position alone tells
        // what is bold. A text that opens with a tag gets an empty first part, which keeps "Rundt"
        // at the odd position 1.
        const auto parts = HTMLHelper::stringPartsBySeparatingOnTags(c.tagged);
        EXPECT_EQ(parts, c.parts);
        auto label = ui::View::make<ui::Label>(gfx::Rect(0, 0, 300, 20));
        // Text from an earlier use must be replaced, not added to.
        label->setText("old text");
        TextParts::write(*label, parts);
        EXPECT_EQ(label->text(), HTMLHelper::stringByRemovingTags(c.tagged));
        std::string bold;
        // Here at is the place in the label's text where part i starts, and it grows by that
        // part's size before i moves on. For "", "Rundt", " i landet" it is 0, 0 and 5.
        for (std::size_t i = 0, at = 0; i < parts.size(); at += parts[i].size(), ++i) {
            // An empty part has no character whose font could be read, and a last one would lie
            // past the end of the text. The loop's step still runs, so position and parity stay
            // right.
            if (parts[i].empty()) continue;
            const auto font = label->attributedText().attributesAt(at).font;
            ASSERT_TRUE(font);
            if (i % 2 == 1) bold += parts[i];
            const auto& face = i % 2 == 1 ? YoxLabelSemiBold::viewClass() : YoxLabelRegular::viewClass();
            EXPECT_EQ(font->fontName(), YoxAppearanceHelper::fontNameForClass(face)) << "\"" << parts[i] << "\"";
        }
        EXPECT_EQ(bold, c.boldWords);
    });
}

}  // namespace
}  // namespace radio
