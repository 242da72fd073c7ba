/*
 * Tests the list that joins plugs and recommended programmes, with the service's answers bent by
 * faults. A case lays its faults first, then calls open, which shows a new controller and starts
 * both fetches, and then waits with answered until the two lists are combined. Rows, the waiting
 * view and the no-answer view are read from the table itself, so what is checked is what is on
 * screen. The playback case goes on to use the container and facade of the shared fixture.
 */
#include "pages/live/PlugItemView.h"
#include "pages/live/ProgramListItemView.h"
#include "pages/live/RecommendedProgramsPlugCell.h"
#include "pages/live/RecommendedProgramsProgramCell.h"
#include "pages/live/RecommendedProgramsViewController.h"

#include "core/PlugDO.h"
#include "uikit/FeedbackView.h"
#include "uikit/YoxButton.h"

#include "gfx/Image.h"
#include "ui/Accessibility.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

#include "pages/live/LiveScreenFixture.h"

namespace radio {
namespace {

constexpr const char* kPlugsPath = "/medium/radio/plugs";
constexpr const char* kRecommendedPath = "/medium/radio/recommendedprograms";

class PlugsAndRecommendedListTest : public test::LiveScreenFixture {
protected:
    // Faults must be laid before this, since showing the controller starts the fetches. The short
    // advance leaves delayed answers outstanding.
    std::shared_ptr<RecommendedProgramsViewController> open() {
        list = ui::ViewController::make<RecommendedProgramsViewController>();
        nav().setViewControllers({list}, false);
        advance(0.1);
        return list;
    }
    // The combined list gets a value once both fetches are settled, failed ones included, so this
    // also holds when the list is empty.
    bool answered() {
        return runUntil([&] { return list->combinedRecommendations().has_value(); });
    }
    // Takes one JSON pair and wraps it, giving for instance {"path": "/medium/radio/plugs",
    // "status": 500, "times": 1}. With times at 1, a retry of the same path gets the ordinary
    // answer.
    void fault(const std::string& path, const std::string& what) {
        layFault(R"({"path": ")" + path + R"(", )" + what + R"(, "times": 1})");
    }
    long rows() { return list->tableView()->numberOfRowsInSection(0); }
    // The views may exist without being shown, so being a child of the table decides; a null view
    // counts as not shown.
    bool shown(const std::shared_ptr<FeedbackView>& status) {
        return status && status->superview() == list->tableView().get();
    }
    std::shared_ptr<ui::TableViewCell> cell(long row) { return list->tableView()->cellForRowAtIndexPath({0, row}); }

    std::shared_ptr<RecommendedProgramsViewController> list;
};

TEST_F(PlugsAndRecommendedListTest, NothingShowsUntilBothListsHaveAnsweredThenThePlugsComeFirst) {
    fault(kRecommendedPath, R"("delay": 1.0)");
    open();
    // The delay on the other list makes the plugs arrive first, which opens the gap in which
    // nothing may show yet.
    ASSERT_TRUE(runUntil([&] { return list->plugsData().has_value(); }));
    EXPECT_FALSE(list->combinedRecommendations());
    EXPECT_EQ(rows(), 0);
    // A play or pause before the second answer: still no verdict.
    base::NotificationCenter::defaultCenter()->post(RadioPlayerController::kPlayPauseNotification);
    EXPECT_FALSE(shown(list->noAnswer()));

    ASSERT_TRUE(answered());
    const long plugs = long(list->plugsData()->size());
    ASSERT_GT(plugs, 0);
    ASSERT_GT(list->recommendedData()->size(), 0u);
    EXPECT_EQ(rows(), plugs + long(list->recommendedData()->size()));
    auto first = std::dynamic_pointer_cast<RecommendedProgramsPlugCell>(cell(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), "RecommendedPlugCellIdentifier");
    EXPECT_EQ(first->accessibilityLabel(), first->plugItemView()->accessibilityStringOverride());
    EXPECT_EQ(first->plugItemView()->tag(), 13);
    EXPECT_EQ(first->plugItemView()->frame().height(), ParalaxingListItemView::getFrameHeight<PlugItemView>())
        << "a new card takes its row's bounds";
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 0}).height(),
              ParalaxingListItemView::getFrameHeight<PlugItemView>());
    // The last plug, then the programmes.
    list->tableView()->scrollToRowAtIndexPath({0, plugs - 1}, ui::TableViewScrollPosition::Top, false);
    // With five plugs, rows 0 to 4 are plugs and row 5 is the first programme, so these two rows
    // lie on either side of the seam.
    EXPECT_TRUE(std::dynamic_pointer_cast<RecommendedProgramsPlugCell>(cell(plugs - 1)));
    EXPECT_TRUE(std::dynamic_pointer_cast<RecommendedProgramsProgramCell>(cell(plugs)));
    EXPECT_FALSE(shown(list->noAnswer()));
    EXPECT_TRUE(list->tryagainButton()->isHidden());
}

TEST_F(PlugsAndRecommendedListTest, AFailedListCountsAsEmpty) {
    fault(kRecommendedPath, R"("status": 503)");
    open();
    ASSERT_TRUE(answered());
    // The failure leaves a present but empty list; a missing value would keep the combined list
    // from forming.
    EXPECT_TRUE(list->recommendedData()->empty());
    EXPECT_EQ(rows(), long(list->plugsData()->size()));
    EXPECT_GT(rows(), 0);
    EXPECT_FALSE(shown(list->noAnswer()));
}

TEST_F(PlugsAndRecommendedListTest, BothFailingShowTheNoAnswerViewAndTryAgainFetchesBoth) {
    fault(kRecommendedPath, R"("status": 503)");
    fault(kPlugsPath, R"("status": 500)");
    open();
    ASSERT_TRUE(answered());
    settle();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(shown(list->noAnswer()));
    EXPECT_FALSE(list->tryagainButton()->isHidden());
    // The view sits 80 points above the table's centre: a centre at 300 puts it at 220.
    EXPECT_EQ(list->noAnswer()->center().y, list->tableView()->center().y - 80);

    // Try again: the view goes; the old (empty) answer is no longer missing,
    // so no waiting view follows; the new answers bring rows.
    fault(kRecommendedPath, R"("delay": 0.5)");
    ASSERT_TRUE(tapOn("Prøv å hente innholdet igjen"));
    EXPECT_FALSE(shown(list->noAnswer()));
    // tapOn has already let one second pass, so this ends 2.6 seconds after the tap, well past the
    // 1.5 seconds at which a waiting view would come.
    advance(1.6);
    EXPECT_FALSE(shown(list->waiting()));
    ASSERT_TRUE(runUntil([&] { return rows() > 0; }));
    EXPECT_FALSE(shown(list->noAnswer()));
    EXPECT_TRUE(list->tryagainButton()->isHidden());
}

TEST_F(PlugsAndRecommendedListTest, TheWaitingViewShowsAfterOneAndAHalfSecondsWithoutAnAnswer) {
    fault(kRecommendedPath, R"("delay": 1.0)");
    fault(kPlugsPath, R"("delay": 1.0)");
    open();
    // open has used 0.1 seconds, so this stops at 1.49, just short of the limit, and the next step
    // reaches 1.69.
    advance(1.39);
    EXPECT_FALSE(shown(list->waiting()));
    advance(0.2);
    EXPECT_TRUE(shown(list->waiting()));
    ASSERT_TRUE(answered());
    EXPECT_FALSE(shown(list->waiting()));
    EXPECT_GT(rows(), 0);
}

TEST_F(PlugsAndRecommendedListTest, VoiceOverPagesStayWithinTheListAndReadThePosition) {
    open();
    ASSERT_TRUE(answered());
    settle();
    const long n = rows();
    ASSERT_GT(n, 3);
    auto& table = *list->tableView();
    // A direction the list does not handle returns false, while scrolling up at the top returns
    // true and stays at row 0.
    EXPECT_FALSE(list->accessibilityScroll(1));
    EXPECT_TRUE(list->accessibilityScroll(RecommendedProgramsViewController::kScrollUp));
    EXPECT_EQ(table.indexPathsForVisibleRows().front().row, 0);
    // More pages than the list is expected to have, so that the last calls push against its end.
    for (int i = 0; i < 20; ++i) list->accessibilityScroll(RecommendedProgramsViewController::kScrollDown);
    advance(0.2);
    const auto visible = table.indexPathsForVisibleRows();
    EXPECT_EQ(visible.back().row, n - 1) << "never past the last row";
    char expected[64];
    // Index paths count from 0 and the spoken text from 1: rows 2 to 5 of six read "rader 3 til 6
    // av 6".
    std::snprintf(expected, sizeof expected, "rader %ld til %ld av %ld", visible.front().row + 1, visible.back().row + 1, n);
    EXPECT_EQ(list->accessibilityScrollStatusForScrollView(table), expected);
    bool refocused = false;
    // One matching post is enough. The element is held weakly, so lock also checks that the view
    // to be focused still exists.
    for (const auto& posted : ui::Accessibility::posted())
        refocused |= posted.notification == ui::AccessibilityNotification::LayoutChanged && posted.element.lock();
    EXPECT_TRUE(refocused);
}

TEST_F(PlugsAndRecommendedListTest, APlayOrPauseRendersTheCardsAgain) {
    open();
    ASSERT_TRUE(answered());
    settle();
    auto first = std::dynamic_pointer_cast<RecommendedProgramsPlugCell>(cell(0));
    ASSERT_TRUE(first);
    const std::string id = *first->plugDO()->dataId();
    // Fetches the cell anew at each call, because rendering again may put another cell in the row.
    auto icon = [&] { return std::dynamic_pointer_cast<RecommendedProgramsPlugCell>(cell(0))->plugItemView()->playIcon()->image(); };
    // Images are compared by their source, so two separately loaded copies of one picture count as
    // equal.
    EXPECT_EQ(icon()->source(), gfx::Image::named("icon_play_.png")->source());

    container->setStartPlaying(true);
    container->playProgramById(id, 0, false);
    ASSERT_TRUE(waitForAnswer(id));
    // The media element appears some time after the programme's answer, and the next line
    // dereferences it, so this wait has to come first.
    ASSERT_TRUE(runUntil([&] { return facade->currentMediaElementDO() != nullptr; }));
    ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
    advance(1.1);
    ASSERT_TRUE(facade->isPlaying());
    EXPECT_EQ(icon()->source(), gfx::Image::named("icon_pause_.png")->source());
    container->pause();
    settle();
    EXPECT_EQ(icon()->source(), gfx::Image::named("icon_play_.png")->source());
}

}  // namespace
}  // namespace radio
