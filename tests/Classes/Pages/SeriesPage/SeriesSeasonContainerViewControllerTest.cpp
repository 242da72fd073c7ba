/*
 * Checks the sideways pager that shows one episode table for each playable season. The fixture
 * serves made-up seasons from a test server, builds the pager in a window and records what it
 * reports through its callbacks: scroll progress, the page it settles on, content heights and rows
 * to focus. Tests then assign a series, scroll by index, swipe or direct offset, and compare the
 * tables that exist, the requests sent and the records. The pager needs its callbacks before it
 * gets its series, because the first reports come with the assignment.
 */
#include "Classes/Pages/SeriesPage/SeriesSeasonContainerViewController.h"

#include "Classes/Pages/SeriesPage/SeasonPage.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonTableViewDataSource.h"
#include "uikit/LoaderEnabled.h"

#include "EpisodeListFixture.h"

#include "support/TableRows.h"
#include "ui/ScrollView.h"

#include <set>
#include <string>
#include <vector>

namespace radio {
namespace {

using test::TestHttpServer;
using Pager = SeriesSeasonContainerViewController;

class SeriesSeasonContainerViewControllerTest : public test::EpisodeListFixture {
protected:
    // A series of n playable seasons "s0".."s<n-1>", each of two episodes.
    std::shared_ptr<SeriesDO> seasons(int n) {
        // The answers are set up together with the season records, before the series reaches a
        // pager, so they are in place when the first table asks for its episodes.
        base::Array list;
        for (int i = 0; i < n; ++i) {
            const std::string id = "s" + std::to_string(i);
            list.push_back(season(id));
            serveSeason(id, {programme(id + "-1", "Første i " + id), programme(id + "-2", "Andre i " + id)});
        }
        return series(list, "http://bilder.example/bokprat/960.png");
    }
    std::shared_ptr<Pager> makePager() {
        auto pager = ui::ViewController::make<Pager>();
        // The frame fixes the numbers used throughout: pages 375 wide and 600 high. The view goes
        // into the window so that touches can reach it.
        pager->view()->setFrame(gfx::Rect(0, 0, 375, 600));
        window->addSubview(pager->view());
        // These callbacks write into the fixture's lists, which live as long as the test. A second
        // pager made in the same test adds to the same lists.
        pager->setOnScroll([this](double p) { scrolls.push_back(p); });
        pager->setOnIndexDidChange([this](int i) { settledOn.push_back(i); });
        pager->setOnContentHeightDidChange([this](double h) { heights.push_back(h); });
        pager->setOnNeedsToFocusCellInContainerCurrentCenterAtIndex([this](int row) { focused.push_back(row); });
        return pager;
    }
    // The indexes of the pages that have a table. Each season has its page from the start, but the
    // table is made only when it is needed.
    static std::set<int> tables(const Pager& pager) {
        std::set<int> out;
        for (std::size_t i = 0; i < pager.seasonPages().size(); ++i)
            if (pager.seasonPages()[i]->tableView) out.insert(int(i));
        return out;
    }
    // Counts what the server received, so a list asked for twice shows up even if the screen looks
    // right.
    std::size_t requestsOf(const std::string& seasonId) const {
        return server.requestsFor("/series/bokprat/seasons/" + seasonId + "/Episodes").size();
    }
    // Every page with a table has its episodes.
    bool loaded(const Pager& pager) {
        // Pages without a table are passed over, and a pager with no tables counts as loaded. A
        // season served with no episodes would never pass, as an empty list is taken for one still
        // on its way.
        return runUntil([&] {
            for (const auto& page : pager.seasonPages())
                if (page->tableView && (page->dataSource->programs().empty() || page->dataSource->isFetchingData())) return false;
            return true;
        });
    }
    void scrollAndSettle(Pager& pager, int index) {
        // The scroll is animated, so a second passes before the tables are looked at. A failed
        // assertion ends only this helper, not the test.
        pager.updateCurrentIndex(index);
        advance(1);
        ASSERT_TRUE(loaded(pager));
    }
    static double width() { return 375; }

    // Progress values in the order reported: the horizontal offset divided by the width of all
    // pages together.
    std::vector<double> scrolls;
    // The page index of every settle, so its size tells whether a settle took place at all.
    std::vector<int> settledOn;
    // Content heights of the page on screen, in points and in the order reported.
    std::vector<double> heights;
    std::vector<int> focused;
};

// ---- Which tables exist

TEST_F(SeriesSeasonContainerViewControllerTest, TablesAreMadeForThePageAtRestAndItsNeighboursOnly) {
    auto pager = makePager();
    pager->setSeriesDO(seasons(5));
    ASSERT_EQ(pager->seasonPages().size(), 5u);
    // At rest on page 0 there is no neighbour to the left, so two tables are made and not three.
    EXPECT_EQ(tables(*pager), (std::set<int>{0, 1}));
    EXPECT_EQ(pager->horizontalScrollView()->contentSize().width, 5 * width());
    ASSERT_TRUE(loaded(*pager));
    EXPECT_EQ(settledOn.back(), 0);

    // A tap on the last season: one animated scroll straight there.
    scrollAndSettle(*pager, 4);
    // Tables 0 and 1 stay, and 3 and 4 join them. Season 2 was only passed on the way, so it gets
    // neither a table nor a request.
    EXPECT_EQ(tables(*pager), (std::set<int>{0, 1, 3, 4}));
    EXPECT_EQ(pager->currentIndex(), 4);
    EXPECT_EQ(settledOn.back(), 4);
    for (const char* id : {"s0", "s1", "s3", "s4"}) EXPECT_EQ(requestsOf(id), 1u) << id;
    EXPECT_EQ(requestsOf("s2"), 0u);

    scrollAndSettle(*pager, 3);
    // Resting on page 3 needs 2, 3 and 4. Only 2 is new, and the request counts show that the
    // others were not loaded again.
    EXPECT_EQ(tables(*pager), (std::set<int>{0, 1, 2, 3, 4}));
    for (const char* id : {"s0", "s1", "s2", "s3", "s4"}) EXPECT_EQ(requestsOf(id), 1u) << "once per build: " << id;
    // Each table sits on its page, as large as the pager, and does not scroll.
    const auto& table = *pager->seasonPages()[3]->tableView;
    EXPECT_EQ(table.frame(), gfx::Rect(3 * width(), 0, width(), 600));
    EXPECT_FALSE(table.isScrollEnabled());
    EXPECT_EQ(table.separatorStyle(), ui::TableViewSeparatorStyle::None);
    ASSERT_TRUE(table.tableFooterView());
    // The footer of 2 points is part of the table's content, which is why the height tests expect
    // the rows plus 2.
    EXPECT_EQ(table.tableFooterView()->frame().height(), 2);
}

TEST_F(SeriesSeasonContainerViewControllerTest, ARebuiltPagerKeepsItsPlaceAndRestsOnTheLastPageWithOneNeighbour) {
    auto pager = makePager();
    pager->setSeriesDO(seasons(3));
    ASSERT_TRUE(loaded(*pager));
    scrollAndSettle(*pager, 1);
    EXPECT_EQ(tables(*pager), (std::set<int>{0, 1, 2})) << "the middle of three";
    scrollAndSettle(*pager, 2);
    const double height = heights.back();
    // Holding the old table keeps it alive through the rebuild, so it can be checked that it left
    // its page and lost its cell callback.
    auto oldTable = pager->seasonPages()[2]->tableView;

    pager->setSeriesDO(seasons(3));
    EXPECT_FALSE(oldTable->superview()) << "the first set of tables is gone";
    EXPECT_FALSE(oldTable->cell_for_row);
    EXPECT_EQ(pager->horizontalScrollView()->contentOffset().x, 2 * width());
    // The rebuild begins with no tables and makes only those needed at the present place. Table 0
    // existed before but is not made again, since page 2 has just page 1 beside it.
    EXPECT_EQ(tables(*pager), (std::set<int>{1, 2})) << "the last page and the one before";
    EXPECT_EQ(pager->currentIndex(), 2);
    ASSERT_TRUE(loaded(*pager));
    EXPECT_EQ(heights.back(), height);

    // Assigning none keeps the pages.
    pager->setSeriesDO(nullptr);
    // Null is ignored rather than taken as a series without seasons, which would leave no pages.
    EXPECT_EQ(pager->seasonPages().size(), 3u);
}

TEST_F(SeriesSeasonContainerViewControllerTest, AnEndOfDecelerationWhileAFingerHoldsThePagerIsIgnored) {
    auto pager = makePager();
    pager->setSeriesDO(seasons(4));
    ASSERT_TRUE(loaded(*pager));
    auto& scroll = *pager->horizontalScrollView();
    // Moving the offset by hand does not settle the pager by itself. The end of deceleration is
    // reported by hand below, once with a finger down and once without.
    scroll.setContentOffset({2 * width(), 0});
    auto finger = ui::TouchDriver::down(*window, {100, 300});
    // The touch must really be held by the scroll view, or the refusal below would prove nothing.
    ASSERT_TRUE(scroll.isTracking());
    const auto settles = settledOn.size();
    pager->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(settledOn.size(), settles);
    EXPECT_EQ(tables(*pager), (std::set<int>{0, 1}));
    ui::TouchDriver::up(finger);
    advance(1);
    // The offset is set again so that the second call is made at page 2 whatever lifting the
    // finger did to it. Settling now adds tables 2 and 3.
    scroll.setContentOffset({2 * width(), 0});
    pager->scrollViewDidEndDecelerating(scroll);
    EXPECT_EQ(settledOn.back(), 2);
    EXPECT_EQ(tables(*pager), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(SeriesSeasonContainerViewControllerTest, ASwipeMovesOnePageAndTheProgressFollowsTheOffset) {
    auto pager = makePager();
    pager->setSeriesDO(seasons(3));
    ASSERT_TRUE(loaded(*pager));
    EXPECT_EQ(scrolls.front(), 0);
    ASSERT_TRUE(ui::TouchDriver::swipe(*pager->horizontalScrollView(), ui::SwipeDirection::Left));
    advance(2);
    EXPECT_EQ(pager->horizontalScrollView()->contentOffset().x, width());
    // Progress is the offset over the full width of three pages, 375 / 1125 = 1/3. The last page
    // therefore reports 2/3 and not 1.
    EXPECT_NEAR(scrolls.back(), 1.0 / 3, 1e-9);
    EXPECT_EQ(settledOn.back(), 1);
    EXPECT_EQ(tables(*pager), (std::set<int>{0, 1, 2}));

    struct Case {
        double offset;
        double progress;
    };
    // Offsets outside the pages are not clamped: -30 gives -30 / 1125, below zero, and 790 gives
    // 790 / 1125, about 0.702.
    test::forEachRow(std::initializer_list<Case>{{0, 0}, {2 * 375, 2.0 / 3}, {-30, -30.0 / (3 * 375)}, {2 * 375 + 40, (2 * 375 + 40) / (3 * 375.0)}},
                     [&](const Case& c) {
                         pager->horizontalScrollView()->setContentOffset({c.offset, 0});
                         EXPECT_NEAR(scrolls.back(), c.progress, 1e-9);
                     });
}

// ---- Heights

TEST_F(SeriesSeasonContainerViewControllerTest, TheHeightOfThePageOnScreenIsReportedOncePerChange) {
    TestHttpServer::Answer held = TestHttpServer::Answer::json(json(base::Value(base::Array{programme("s1-1", "Sen")})));
    held.held = true;
    auto series = seasons(2);
    // This must come after seasons(2), which has already set a ready answer for the same path. The
    // held one takes its place and keeps the neighbour's list waiting until it is released.
    server.answer("/series/bokprat/seasons/s1/Episodes", held);
    auto pager = makePager();
    std::vector<float> signalled;
    // The signal carries the same heights as the callback, but as float, so the expected value is
    // converted before it is compared.
    pager->contentHeightUpdatedSignal().subscribeNext([&](float h) { signalled.push_back(h); });
    pager->setSeriesDO(series);
    auto& list0 = *pager->seasonPages()[0]->dataSource;
    ASSERT_TRUE(runUntil([&] { return !list0.programs().empty(); }));
    auto& table0 = *pager->seasonPages()[0]->tableView;
    EXPECT_FALSE(LoaderEnabled::getLoader(table0)) << "its episodes came";
    EXPECT_TRUE(LoaderEnabled::getLoader(*pager->seasonPages()[1]->tableView));
    // The data source counts its rows only. The table's own content is 2 points higher because of
    // its footer, and that larger value is what is reported when its size changes.
    const double rows = list0.currentContentHeight();
    EXPECT_EQ(pager->currentContentHeight(), rows);
    EXPECT_EQ(pager->currentTableView().get(), &table0);
    const auto reported = std::count(heights.begin(), heights.end(), rows + 2);
    EXPECT_EQ(reported, 1) << "the table's rows and its footer";
    EXPECT_EQ(signalled.back(), float(rows + 2));

    // The same height twice reports nothing; a new one once.
    const auto before = heights.size();
    table0.setContentSize(table0.contentSize());
    table0.setContentSize(table0.contentSize());
    EXPECT_EQ(heights.size(), before);
    // A size put in by hand stands in for a table that has grown. The 50 extra points are reported
    // as they are.
    table0.setContentSize({width(), rows + 50});
    EXPECT_EQ(heights.size(), before + 1);
    EXPECT_EQ(heights.back(), rows + 50);

    // The neighbour's episodes come: the values reported are the page on screen's.
    const auto settles = settledOn.size();
    // The late list makes the pager settle once more on page 0. The height then reported is the
    // one page 0's list counts, without the footer and without the 50 points added by hand above.
    server.releaseHeldAnswers();
    ASSERT_TRUE(runUntil([&] { return !pager->seasonPages()[1]->dataSource->programs().empty(); }));
    EXPECT_EQ(settledOn.size(), settles + 1);
    EXPECT_EQ(settledOn.back(), 0);
    EXPECT_EQ(heights.back(), rows);
}

// ---- Opening on a season and an episode

TEST_F(SeriesSeasonContainerViewControllerTest, AProgrammeOnItsOwnOpensAtOnceWithoutScrolling) {
    auto program = ProgramDO::createFromDictionary(programme("P1", "Ene og alene"));
    auto pager = makePager();
    // The season id matches nothing, yet the episode opens: a programme on its own has one page
    // and needs no search for the season.
    pager->setup(SeriesDO::createMockObjectFromProgram(program), PreSelectedProgram{"P1", "whatever"});
    auto& list = *pager->seasonPages().front()->dataSource;
    // Read before the clock moves. The row is already marked as open, its height is known and the
    // request to focus it has gone out.
    EXPECT_EQ(list.currentExpandedIndex(), std::optional<int>(0));
    ASSERT_TRUE(list.currentExpandedCellHeight());
    EXPECT_EQ(focused, std::vector<int>{0});
    EXPECT_EQ(pager->horizontalScrollView()->contentOffset().x, 0);
    advance(1);
    auto cell = row(*pager->currentTableView(), 0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->expanded());
    EXPECT_EQ(pager->currentTableView()->rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(),
              *list.currentExpandedCellHeight());
    // The height worked out before there was a cell may differ from the cell's own by at most one
    // point.
    EXPECT_NEAR(*list.currentExpandedCellHeight(), cell->heightWhenExpanded(), 1);
}

TEST_F(SeriesSeasonContainerViewControllerTest, APreselectedSeasonIsScrolledToAndItsEpisodeOpensWhenItsListComes) {
    struct Case {
        const char* name;
        std::string seasonId, programId;
        int page;
        // The row expected to open, counted from 0, so "s2-2" is row 1. No value means that
        // nothing opens and no focus is asked for.
        std::optional<int> openRow;
        bool tapBeforeItRests;
    };
    test::forEachRow(std::initializer_list<Case>{
                         {"third season, second episode", "s2", "s2-2", 2, 1, false},
                         // A tap on the picker sets the index before the page is on screen.
                         {"the index asked for first", "s1", "s1-1", 1, 0, true},
                         {"no such season", "s9", "s1-1", 0, std::nullopt, false},
                         {"no such episode", "s1", "s1-9", 1, std::nullopt, false},
                     },
                     [&](const Case& c) {
                         // The record is shared by all rows of the table, so it is emptied before
                         // each one.
                         focused.clear();
                         auto pager = makePager();
                         pager->setup(seasons(3), PreSelectedProgram{c.programId, c.seasonId});
                         if (c.tapBeforeItRests) pager->updateCurrentIndex(c.page);
                         // The first second lets the scroll to the season come to rest. The one
                         // after the lists have loaded gives the episode time to open.
                         advance(1);
                         ASSERT_TRUE(loaded(*pager));
                         advance(1);
                         // An unknown season leaves the pager on page 0, and the programme is not
                         // looked for elsewhere, although "s1-1" does exist in season 1. An
                         // unknown episode still brings its season on screen.
                         EXPECT_EQ(pager->currentScrollViewIndex(), c.page);
                         auto& list = *pager->seasonPages()[std::size_t(c.page)]->dataSource;
                         EXPECT_EQ(list.currentExpandedIndex(), c.openRow);
                         EXPECT_EQ(focused, c.openRow ? std::vector<int>{*c.openRow} : std::vector<int>{});
                         if (c.openRow) {
                             EXPECT_TRUE(row(*pager->currentTableView(), *c.openRow)->expanded());
                         }
                         // The window outlives the row, so the pager's view is taken out before
                         // the next one is added.
                         pager->view()->removeFromSuperview();
                     });
}

// ---- Failures and the series page's calls

TEST_F(SeriesSeasonContainerViewControllerTest, ASeriesWithoutPlayableSeasonsHasNoPagesAndReportsNothing) {
    // The season does have an answer ready, so the count of no requests below means that it was
    // not asked for.
    serveSeason("s0", {programme("s0-1", "Første")});
    auto pager = makePager();
    pager->setSeriesDO(series({season("s0", false), season("s1", std::nullopt)}));
    EXPECT_TRUE(pager->seasonPages().empty()) << "a season without the flag has no page either";
    EXPECT_EQ(pager->horizontalScrollView()->contentSize().width, 0);
    // One report of 0, even though the width of all pages is 0 and there is nothing to divide by.
    EXPECT_EQ(scrolls, std::vector<double>{0});
    EXPECT_EQ(pager->currentContentHeight(), 0);
    EXPECT_FALSE(pager->currentTableView());
    EXPECT_FALSE(pager->centerContentSizeDisposable());
    pager->setCurrentContentOffsetY(80);
    // With no table to move, the offset is still kept and read back.
    EXPECT_EQ(pager->currentContentOffsetY(), 80);
    advance(1);
    EXPECT_EQ(requestsOf("s0") + requestsOf("s1"), 0u);
    EXPECT_TRUE(heights.empty());
}

TEST_F(SeriesSeasonContainerViewControllerTest, TheSeriesPagesCallsReachThePageOnScreen) {
    auto pager = makePager();
    pager->setSeriesDO(seasons(3));
    ASSERT_TRUE(loaded(*pager));
    // The offset moves the table on screen, vertically only.
    pager->setCurrentContentOffsetY(40);
    EXPECT_EQ(pager->currentTableView()->contentOffset(), (gfx::Point{0, 40}));
    EXPECT_EQ(pager->seasonPages()[1]->tableView->contentOffset().y, 0);

    // The page on screen asked for again: no scroll, no settle, the index set.
    const auto settles = settledOn.size();
    pager->updateCurrentIndex(0);
    advance(1);
    // The pager already rests there, so there is no scroll whose end could settle it.
    EXPECT_EQ(settledOn.size(), settles);
    EXPECT_EQ(pager->currentIndex(), 0);

    // The series image reaches every list; none only clears the field.
    auto image = gfx::Image::filled(4, 4, gfx::Pixel{1, 2, 3, 255});
    pager->setSeriesImage(image);
    for (const auto& page : pager->seasonPages()) EXPECT_EQ(page->dataSource->mainSeriesImage(), image);
    pager->setSeriesImage(nullptr);
    EXPECT_FALSE(pager->seriesImage());
    // Clearing the pager's image does not take it away from the lists, which keep the last real
    // one.
    EXPECT_EQ(pager->seasonPages()[2]->dataSource->mainSeriesImage(), image);
    EXPECT_EQ(pager->seasonPages()[2]->dataSource->urlStringOfMainImage(),
              std::optional<std::string>("http://bilder.example/bokprat/960.png"));
    EXPECT_EQ(pager->seasonPages()[2]->dataSource->index(), 2);

    // An offset beyond the pages: there is no page there, and settling
    // there makes none.
    auto& scroll = *pager->horizontalScrollView();
    // Page 7 of a pager with three pages. The index follows the offset without a limit, so looking
    // up a page must cope with an index past the end.
    scroll.setContentOffset({7 * width(), 0});
    pager->scrollViewDidEndScrolling(scroll);
    EXPECT_EQ(pager->currentScrollViewIndex(), 7);
    EXPECT_EQ(pager->currentIndex(), 7);
    EXPECT_FALSE(pager->currentTableView());
    EXPECT_EQ(pager->currentContentHeight(), 0);
    pager->setCurrentContentOffsetY(90);
    // Table 0 still has the 40 given to it earlier: the 90 found no table on screen and did not
    // fall back to another.
    EXPECT_EQ(pager->seasonPages()[0]->tableView->contentOffset().y, 40);
    EXPECT_EQ(tables(*pager), (std::set<int>{0, 1}));

    // Reloads every table there is.
    int reloads = 0;
    for (const auto& page : pager->seasonPages())
        if (page->tableView) page->tableView->number_of_rows_in_section = [&](ui::TableView&, long) { ++reloads; return 0L; };
    pager->reloadData();
    EXPECT_EQ(reloads, int(tables(*pager).size()));
    EXPECT_EQ(pager->contentView(), pager->view());
    EXPECT_FALSE(pager->view()->backgroundColor());
}

}  // namespace
}  // namespace radio
