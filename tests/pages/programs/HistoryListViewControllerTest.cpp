/*
 * Exercises the whole history list: its sections, the way it follows its two sources, and its
 * answers to dragging and VoiceOver paging. Each section has its header in row 0 and, from row 1,
 * its items or one status row when it has none. History entries go into HistoryManager and are
 * shown after refreshContent, while a change to the shared DownloadManager reaches the list at
 * once. Where it matters how the table was updated, the cases record which cells it asks for,
 * which tells a change of single rows from a reload.
 */
#include "pages/programs/HistoryFixture.h"

#include "pages/programs/HistorySectionHeaderCellTableViewCell.h"
#include "pages/programs/VoiceOverPaging.h"
#include "services/HistoryManager.h"
#include "uikit/FeedbackTableViewCell.h"
#include "uikit/FeedbackView.h"
#include "uikit/HexColor.h"

#include "base/NotificationCenter.h"
#include "base/SystemConsole.h"
#include "ui/Accessibility.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include "support/TableRows.h"

#include <algorithm>

namespace radio {
namespace {

// The list as a build without downloads has it.
class HistoryWithoutDownloads : public HistoryListViewController {
    UI_CONTROLLER_CLASS(HistoryWithoutDownloads)
protected:
    // The one difference from the real list; it leaves the history as the only section.
    bool showsDownloads() const override { return false; }
};
UI_DEFINE_CONTROLLER_CLASS(HistoryWithoutDownloads, HistoryListViewController)

class HistoryListViewControllerTest : public test::HistoryFixture {
protected:
    // The rows the table asks cells for from now on.
    void watchCells(ui::TableView& table) {
        // The former callback is kept and still makes the cells, so watching does not change the
        // table. A second call on the same table would wrap the wrapper and record each path
        // twice.
        auto inner = table.cell_for_row;
        table.cell_for_row = [this, inner](ui::TableView& t, ui::IndexPath path) {
            asked.push_back(path);
            return inner(t, path);
        };
    }
    // The downloads rows asked for (rows of the history section may come
    // into view as the content shrinks).
    std::vector<ui::IndexPath> askedForDownloads() const {
        std::vector<ui::IndexPath> out;
        for (const auto& p : asked)
            if (p.section == 1) out.push_back(p);
        return out;
    }
    // Counts the console lines in which the table complains that inserted and deleted rows do not
    // add up to the new row count.
    static std::size_t invalidUpdates() {
        auto tail = base::SystemConsole::tail();
        return std::size_t(std::count_if(tail.begin(), tail.end(),
                                         [](const std::string& l) { return l.find("Invalid update") != std::string::npos; }));
    }
    static long rows(HistoryListViewController& list, long section) {
        return list.tableView()->numberOfRowsInSection(section);
    }
    static FeedbackType statusOf(HistoryListViewController& list, long section) {
        // The row has to be scrolled into view first, since a table hands out cells only for
        // visible rows.
        list.tableView()->scrollToRowAtIndexPath({section, 1}, ui::TableViewScrollPosition::None, false);
        auto cell = std::dynamic_pointer_cast<FeedbackTableViewCell>(list.tableView()->cellForRowAtIndexPath({section, 1}));
        EXPECT_TRUE(cell) << "a status row in section " << section;
        // A missing cell or type yields Waiting, which none of the cases expects, so their
        // comparison fails instead of reading through a null pointer.
        return cell && cell->feedbackView()->feedbackType() ? *cell->feedbackView()->feedbackType() : FeedbackTypeWaiting;
    }
    static void remember(int count) {
        // Counts upwards, so the highest number is stored last and is the newest: after
        // remember(10) the list starts with Programmet 10.
        for (int i = 1; i <= count; ++i)
            HistoryManager::updateProgramHistory(entry("P" + std::to_string(i), "Programmet " + std::to_string(i)));
    }

    // The paths stay in the order of asking; a case clears them before each step it wants to look
    // at alone.
    std::vector<ui::IndexPath> asked;
};

TEST_F(HistoryListViewControllerTest, EmptySectionsShowTheirHeadersAndStatusRows) {
    auto list = showList();
    ASSERT_TRUE(list);
    auto& table = *list->tableView();
    ASSERT_EQ(table.numberOfSections(), 2);
    // Two rows in an empty section: the header and the status row.
    EXPECT_EQ(rows(*list, 0), 2);
    EXPECT_EQ(rows(*list, 1), 2);
    EXPECT_EQ(statusOf(*list, 0), FeedbackTypeLatest);
    EXPECT_EQ(statusOf(*list, 1), FeedbackTypeDownloaded);

    struct Header {
        long section;
        const char* title;
        bool icon;
    };
    test::forEachRow({Header{0, "SIST HØRT", false}, Header{1, "NEDLASTET", true}}, [&](const Header& h) {
        table.scrollToRowAtIndexPath({h.section, 0}, ui::TableViewScrollPosition::None, false);
        auto cell = std::dynamic_pointer_cast<HistorySectionHeaderCellTableViewCell>(
            table.cellForRowAtIndexPath({h.section, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), h.title);
        EXPECT_EQ(cell->iconImageView()->isHidden(), !h.icon);
        // The icon's place depends on the width of the title just set, so the frames are compared
        // only after layout.
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->iconImageView()->frame().x(), cell->titleLabel()->frame().maxX()) << "the icon follows the title";
        EXPECT_EQ(cell->backgroundColor(), HexColor::colorWithRGB(0x1E1E1E));
    });
    EXPECT_EQ(list->heightForRow({0, 0}), 57.0);
    // Both sections are empty here, yet their status rows differ in height: the one for downloads
    // takes the height of an item row, the one for history 140.
    EXPECT_EQ(list->heightForRow({1, 1}), ParalaxingListItemView::getFrameHeight<HistoryListItemView>());
    EXPECT_EQ(list->heightForRow({0, 1}), 140.0);
    EXPECT_EQ(table.backgroundColor(), HexColor::colorWithRGB(0x1E1E1E));
}

TEST_F(HistoryListViewControllerTest, TheHistoryShowsTheThreeNewestFirstAndIsReadAgainOnlyOnRefresh) {
    remember(10);
    auto list = showList();
    list->refreshContent();
    // The header and three entries, although ten were stored.
    ASSERT_EQ(rows(*list, 0), 4);
    EXPECT_EQ(titles(*list, 0), (std::vector<std::string>{"Programmet 10", "Programmet 9", "Programmet 8"}));
    auto cell = list->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->accessibilityLabel(), std::optional<std::string>("Programmet 10\nOnsdag 02 Desember 2026"));

    // Play state changes and appearing redraw what was read.
    HistoryManager::updateProgramHistory(entry("P11", "Programmet 11"));
    base::NotificationCenter::defaultCenter()->post(RadioPlayerController::kPlayPauseNotification);
    list->viewWillAppear(false);
    settle();
    EXPECT_EQ(titles(*list, 0).front(), "Programmet 10");
    list->refreshContent();
    EXPECT_EQ(titles(*list, 0).front(), "Programmet 11");
}

TEST_F(HistoryListViewControllerTest, TheDownloadsSectionFollowsTheStoreRowByRow) {
    auto list = showList();
    auto& table = *list->tableView();
    // Scrolled so that the whole downloads section is in view.
    table.scrollToRowAtIndexPath({1, 0}, ui::TableViewScrollPosition::Top, false);
    // The list orders downloads by their start, latest first: 10, 20 and 30 minutes ago give
    // Nyeste, Midterste, Eldste. The store is handed them in another order on purpose of the
    // checks below.
    const auto newest = download(std::string("D1"), "Nyeste", 10);
    const auto oldest = download(std::string("D3"), "Eldste", 30);
    const auto middle = download(std::string("D2"), "Midterste", 20);

    // The first list reloads the table.
    setDownloads({oldest, newest});
    EXPECT_EQ(titles(*list, 1), (std::vector<std::string>{"Nyeste", "Eldste"}));
    // Watching starts after titles has run, because titles scrolls and fetches cells itself. For
    // the same reason each step below checks the asked rows before it reads the titles.
    watchCells(table);

    // A new download slides in at its place; the rows that stay are not asked for again.
    setDownloads({oldest, newest, middle});
    // Row 0 is the header and row 1 Nyeste, so Midterste belongs in row 2. A reload would have
    // asked for the other rows as well.
    EXPECT_EQ(askedForDownloads(), (std::vector<ui::IndexPath>{{1, 2}}));
    EXPECT_EQ(titles(*list, 1), (std::vector<std::string>{"Nyeste", "Midterste", "Eldste"}));

    // One of several goes: just its row.
    asked.clear();
    setDownloads({oldest, newest});
    // Removing a row needs no new cell, so nothing may be asked for.
    EXPECT_TRUE(askedForDownloads().empty());
    EXPECT_EQ(titles(*list, 1), (std::vector<std::string>{"Nyeste", "Eldste"}));

    // All of several go at once: the header and one status row stay.
    asked.clear();
    setDownloads({});
    EXPECT_EQ(rows(*list, 1), 2);
    // Two item rows go and one status row comes in their place, so row 1 is the only new cell and
    // the count goes from three rows to two.
    EXPECT_EQ(askedForDownloads(), (std::vector<ui::IndexPath>{{1, 1}}));
    EXPECT_EQ(statusOf(*list, 1), FeedbackTypeDownloaded);

    // The only one goes: its row turns into the status row.
    setDownloads({middle});
    EXPECT_EQ(titles(*list, 1), std::vector<std::string>{"Midterste"});
    asked.clear();
    setDownloads({});
    EXPECT_EQ(askedForDownloads(), (std::vector<ui::IndexPath>{{1, 1}}));
    EXPECT_EQ(statusOf(*list, 1), FeedbackTypeDownloaded);
    EXPECT_EQ(invalidUpdates(), 0u);
    EXPECT_EQ(rows(*list, 0), 2) << "the history section stays as it was";
}

TEST_F(HistoryListViewControllerTest, RepeatedOrMissingIdsReloadTheSectionInsteadOfMatchingRows) {
    auto list = showList();
    auto& table = *list->tableView();
    table.scrollToRowAtIndexPath({1, 0}, ui::TableViewScrollPosition::Top, false);
    const auto first = download(std::string("D1"), "Første", 10);
    const auto again = download(std::string("D1"), "Første igjen", 20);
    const auto nameless = download(std::nullopt, "Uten navn", 30);
    struct Step {
        const char* name;
        DownloadManager::DownloadedObjects list;
        std::vector<std::string> shown;
    };
    // Each step starts from the store the step before it left, so their order matters: the second
    // goes from D1 twice to D1 once, the fourth drops the item without an id.
    const Step steps[] = {
        {"one id twice", {first, again}, {"Første", "Første igjen"}},
        {"down to one of them", {first}, {"Første"}},
        {"an item without an id", {first, nameless}, {"Første", "Uten navn"}},
        {"the item without an id goes", {first}, {"Første"}},
    };
    test::forEachRow(steps, [&](const Step& s) {
        setDownloads(s.list);
        EXPECT_EQ(titles(*list, 1), s.shown);
        EXPECT_EQ(invalidUpdates(), 0u);
    });
}

TEST_F(HistoryListViewControllerTest, WithoutDownloadsTheListHasOneSectionAndIgnoresTheStore) {
    // Made directly, since showList hands out the front page's own list, which has the downloads
    // section. The view must be loaded before its table is used.
    auto list = ui::ViewController::make<HistoryWithoutDownloads>(std::string("HistoryListViewController"));
    list->loadViewIfNeeded();
    auto& table = *list->tableView();
    EXPECT_EQ(table.numberOfSections(), 1);
    watchCells(table);
    setDownloads({download(std::string("D1"), "Første", 10)});
    setDownloads({});
    EXPECT_TRUE(list->offlineObjects().empty());
    // Adding and removing a download must leave the table untouched, so not a single cell is asked
    // for.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(table.numberOfSections(), 1);
    EXPECT_EQ(invalidUpdates(), 0u);
}

TEST_F(HistoryListViewControllerTest, DraggingTheListShowsOrHidesTheNavigationBar) {
    remember(3);
    auto list = showList();
    list->refreshContent();
    // Starts with the bar shown, so that the first drag has something to hide.
    nav().setNavigationBarHidden(false, false);
    settle();
    ASSERT_TRUE(test::drag("historyList", 0, -80));
    settle();
    EXPECT_TRUE(nav().isNavigationBarHidden()) << "up hides it";
    ASSERT_TRUE(test::drag("historyList", 0, 80));
    settle();
    EXPECT_FALSE(nav().isNavigationBarHidden()) << "down shows it";

    ui::Accessibility::setVoiceOverRunning(true);
    ASSERT_TRUE(test::drag("historyList", 0, -80));
    settle();
    EXPECT_FALSE(nav().isNavigationBarHidden()) << "never hidden while VoiceOver runs";
    // The setting is global rather than the list's own, so it is switched off again at the end.
    ui::Accessibility::setVoiceOverRunning(false);
}

TEST_F(HistoryListViewControllerTest, VoiceOverPagesThroughTheHistorySectionWithinItsRows) {
    remember(3);
    auto list = showList();
    list->refreshContent();
    auto& table = *list->tableView();
    // Room for the header and a row, the next in part.
    auto f = table.frame();
    // The table becomes 267 high: 57 for the header and 210 for the rows below it. The status text
    // counts the header as row 1 and includes a row seen only in part, hence 1 to 3 of the
    // section's 4.
    table.setFrame({f.x(), f.y(), f.width(), 57 + 140 + 70});
    table.layoutIfNeeded();
    EXPECT_EQ(list->accessibilityScrollStatusForScrollView(table), "rader 1 til 3 av 4");

    EXPECT_FALSE(list->accessibilityScroll(1)) << "only up and down";
    // The call still counts as handled although there is nothing above to scroll to.
    EXPECT_TRUE(list->accessibilityScroll(VoiceOverPaging::kScrollUp)) << "at the top it stays there";
    EXPECT_EQ(table.indexPathsForVisibleRows().front(), (ui::IndexPath{0, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(list->accessibilityScroll(VoiceOverPaging::kScrollDown));
    advance(0.2);
    const auto first = table.indexPathsForVisibleRows().front();
    // Row 3 is the section's last, after the header and two others. Three pages down may end there
    // or in the next section, but not at a row the section does not have.
    EXPECT_TRUE(first.section > 0 || first.row <= 3) << "never past the section's rows";
}

}  // namespace
}  // namespace radio
