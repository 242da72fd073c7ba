/*
 * Puts a 320 by 220 table into a window and checks which cells it makes, reuses and shows, where
 * its rows lie, and how it answers updates, taps and scrolling. The fixture's data source reads
 * the row count at each call, so a test changes the count and then reloads or runs an update to
 * let the table know. Cells handed out are gathered in one set and the start and end of their
 * display in two lists, which makes reuse countable. Cells come with a layout, which asking for
 * the visible rows also brings about.
 */
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "base/SystemConsole.h"
#include "support/RadioTest.h"
#include "support/Screen.h"
#include "support/TableRows.h"

namespace ui {
namespace {

using gfx::Rect;
using radio::test::tap;

// A cell that counts how often the table hands it out again.
class CountingCell : public TableViewCell {
    UI_VIEW_CLASS(CountingCell)
public:
    // A new cell starts at 0, so the sum over the cells counts repeated uses and not first ones.
    int reuses = 0;
    void prepareForReuse() override { ++reuses; }
};
UI_DEFINE_VIEW_CLASS(CountingCell, TableViewCell)

class TableViewTest : public radio::test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        window = Window::makeWithScreenBounds();
        window->makeKeyAndVisible();
        table = View::make<TableView>(Rect(0, 0, 320, 220));  // five 44-point rows
        window->addSubview(table);
        table->registerClass<CountingCell>("row");
        table->number_of_rows_in_section = [this](TableView&, long) { return rows; };
        table->cell_for_row = [this](TableView& t, IndexPath ip) {
            auto cell = t.dequeueReusableCell<CountingCell>("row", ip);
            // The typed call gives null when the cell is of another class. Null is passed on
            // before anything is done with the cell.
            if (!cell) return cell;
            cell->textLabel()->setText("Row " + std::to_string(ip.row));
            // A set, so a cell that comes back is not counted twice. The plain pointers keep no
            // cell alive, so they may be followed only while the table still holds the cells.
            made.insert(cell.get());
            return cell;
        };
        table->will_display_cell = [this](TableView&, TableViewCell&, IndexPath ip) { shown.push_back(ip.row); };
        table->did_end_displaying_cell = [this](TableView&, TableViewCell&, IndexPath ip) { gone.push_back(ip.row); };
    }
    // Leaves out the section, so the result is clear only for a table with one section.
    std::vector<long> visibleRows() {
        std::vector<long> out;
        for (auto& ip : table->indexPathsForVisibleRows()) out.push_back(ip.row);
        return out;
    }
    int totalReuses() {
        int n = 0;
        // The cast holds because cell_for_row puts nothing but CountingCells into the set.
        for (auto* c : made) n += static_cast<CountingCell*>(c)->reuses;
        return n;
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<TableView> table;
    long rows = 100;
    std::set<TableViewCell*> made;
    std::vector<long> shown, gone;
};

TEST_F(TableViewTest, ReuseOnReloadAndScrolling) {
    // The first layout makes the cells: 220 / 44 = 5, all of them new, so none has been prepared
    // for reuse yet.
    window->layoutIfNeeded();
    EXPECT_EQ(visibleRows(), (std::vector<long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(made.size(), 5u);
    EXPECT_EQ(totalReuses(), 0);
    EXPECT_EQ(table->contentSize(), (gfx::Size{320, 4400}));

    table->reloadData();
    EXPECT_EQ(gone, (std::vector<long>{0, 1, 2, 3, 4})) << "reloading ends the display of every visible cell";
    EXPECT_EQ(visibleRows(), (std::vector<long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(made.size(), 5u) << "the same five cells come back";
    EXPECT_EQ(totalReuses(), 5) << "each one prepared for its reuse";

    // Both lists still hold what the first layout and the reload wrote, which would spoil the
    // comparisons below.
    shown.clear();
    gone.clear();
    // The screen now runs from 462 to 682, which is 10.5 to 15.5 rows. The cells of rows 0 to 4
    // serve five of the six rows.
    table->setContentOffset({0, 440 + 22});  // rows 10 (half) to 15 (half)
    EXPECT_EQ(visibleRows(), (std::vector<long>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(gone, (std::vector<long>{0, 1, 2, 3, 4}));
    EXPECT_EQ(shown, (std::vector<long>{10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(made.size(), 6u) << "one more cell for the sixth row in view";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 12})->textLabel()->text(), "Row 12");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), nullptr) << "rows out of view have no cell";
    // 12 * 44 = 528, so row 12 reaches from 528 to 572 and holds the point at 530.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 12}), Rect(0, 528, 320, 44));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 530}), (IndexPath{0, 12}));
}

TEST_F(TableViewTest, AShorterListReloadedWhileScrolledShowsItsEnd) {
    window->layoutIfNeeded();
    // Far beyond the end of the list that follows. Ten rows are 440 points high, so the offset has
    // to come back to 220, where row 220 / 44 = 5 is the first in view.
    table->setContentOffset({0, 3000});
    rows = 10;
    table->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(table->contentOffset().y, 440 - 220);
    EXPECT_EQ(visibleRows(), (std::vector<long>{5, 6, 7, 8, 9}));
    // Two rows take 88 points and fit on the screen whole, so 0 is the one offset left.
    rows = 2;
    table->reloadData();
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(visibleRows(), (std::vector<long>{0, 1}));
}

TEST_F(TableViewTest, BatchUpdatesCheckTheRowCounts) {
    // Set before the first layout, so three is the count from which the table starts.
    rows = 3;
    window->layoutIfNeeded();
    auto second = table->cellForRowAtIndexPath({0, 1});

    // The data source must hold the new count by the time endUpdates() runs, because the table
    // compares it with the old count and the changes: 3 + 1 = 4.
    rows = 4;
    table->beginUpdates();
    table->insertRowsAtIndexPaths({{0, 0}});
    EXPECT_EQ(table->endUpdates(), nullptr);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), second) << "the old second row moved down with its cell";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "Row 0") << "a new cell for the new row";

    // The data source says 6, but only one row is inserted: the platform's check.
    rows = 6;
    table->beginUpdates();
    // Four rows and one inserted make 5, which does not agree with the 6 that the data source
    // reports.
    table->insertRowsAtIndexPaths({{0, 4}});
    auto error = table->endUpdates();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->domain(), TableView::kErrorDomain);
    EXPECT_NE(error->description().find("invalid number of rows in section 0"), std::string::npos) << error->description();
    EXPECT_NE(error->description().find("after the update (6)"), std::string::npos);
    EXPECT_NE(error->description().find("before the update (4)"), std::string::npos);
    EXPECT_TRUE(base::SystemConsole::contains("Invalid update: invalid number of rows in section 0"));
    EXPECT_EQ(table->numberOfRowsInSection(0), 6) << "the table reloads what the data source holds";
    EXPECT_EQ(visibleRows().size(), 5u);

    // Each case starts from six rows and sets a count that agrees with its change: 6 - 1 = 5, 6 +
    // 1 = 7, or 6 when no row changes. What has to be caught is therefore the index and not the
    // sum.
    struct Case {
        const char* name;
        long rowsAfter;
        std::function<void()> update;
        const char* message;
    } cases[] = {
        {"delete beyond the end", 5, [&] { table->deleteRowsAtIndexPaths({{0, 9}}); }, "attempt to delete row 9 from section 0"},
        {"insert beyond the end", 7, [&] { table->insertRowsAtIndexPaths({{0, 9}}); }, "attempt to insert row 9 into section 0"},
        {"a section too many", 6, [&] { table->insertSections({1}); }, "attempt to insert section 1"},
    };
    radio::test::forEachRow(cases, [&](const auto& c) {
        rows = c.rowsAfter;
        table->beginUpdates();
        c.update();
        auto e = table->endUpdates();
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_NE(e->description().find(c.message), std::string::npos) << c.name << ": " << e->description();
        // Brings the table back to six rows after the refused update, so that no case depends on
        // the one before it.
        rows = 6;
        table->reloadData();
    });
    rows = 5;
    // Row 5 is the last of the six and the data source already says 5, so this single call agrees
    // with the count.
    EXPECT_EQ(table->deleteRowsAtIndexPaths({{0, 5}}), nullptr) << "outside begin and end an update of its own";
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
}

TEST_F(TableViewTest, TapsSelectRowsAndDragsDoNot) {
    std::vector<std::string> log;
    table->did_select_row = [&](TableView&, IndexPath ip) { log.push_back("select " + std::to_string(ip.row)); };
    table->did_deselect_row = [&](TableView&, IndexPath ip) { log.push_back("deselect " + std::to_string(ip.row)); };
    ASSERT_TRUE(tap("Row 1"));
    ASSERT_TRUE(tap("Row 3"));
    // The old row is given up before the new one is reported, and the first tap has nothing to
    // deselect.
    EXPECT_EQ(log, (std::vector<std::string>{"select 1", "deselect 1", "select 3"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 3}));

    // Deselecting from code does not call did_deselect_row: the log still has its three entries
    // below.
    table->deselectRowAtIndexPath({0, 3}, true);
    ASSERT_TRUE(radio::test::scroll("Row 3", 0, -100));
    EXPECT_EQ(log.size(), 3u) << "a drag scrolls and selects nothing";
    EXPECT_EQ(table->contentOffset().y, 100);

    // An empty result refuses the row. The tap still finds its target, so tap() returns true and
    // only the log shows the refusal.
    table->will_select_row = [](TableView&, IndexPath) { return std::optional<IndexPath>{}; };
    // At offset 100 row 0 is out of view, and it has to be on the screen to be tapped.
    table->setContentOffset({0, 0});
    ASSERT_TRUE(tap("Row 0"));
    EXPECT_EQ(log.size(), 3u) << "the delegate may refuse a selection";
    EXPECT_EQ(radio::test::textOnScreen(), "Row 0\nRow 1\nRow 2\nRow 3\nRow 4\n");
}

TEST_F(TableViewTest, GeometryOfSectionsHeadersFootersAndEstimates) {
    table->number_of_sections = [](TableView&) { return 2L; };
    rows = 3;
    table->title_for_header_in_section = [](TableView&, long s) { return std::optional<std::string>("Section " + std::to_string(s)); };
    table->height_for_row = [](TableView&, IndexPath ip) { return ip.section == 0 ? 30.0 : 50.0; };
    auto header = View::make(Rect(0, 0, 320, 100));
    table->setTableHeaderView(header);
    table->setTableFooterView(View::make(Rect(0, 0, 320, 40)));
    window->layoutIfNeeded();
    // 100 + (22 + 90) + (22 + 150) + 40
    EXPECT_EQ(table->contentSize().height, 424);
    // The second header starts where the first section ends, at 100 + 22 + 90 = 212, and its first
    // row follows 22 points lower.
    EXPECT_EQ(table->rectForHeaderInSection(1), Rect(0, 212, 320, 22));
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect(0, 234, 320, 50));

    // Plain headers stay at the top while their section scrolls under them.
    table->setContentOffset({0, 150});
    auto pinned = table->headerViewForSection(0);
    ASSERT_NE(pinned, nullptr);
    // The header's own place is at 100. Frames are in content coordinates, so standing at the top
    // of the screen means a y equal to the offset.
    EXPECT_EQ(pinned->frame().y(), 150);
    // The header made from a title is itself a Label, and this cast relies on that.
    EXPECT_EQ(static_cast<Label&>(*pinned).text(), "Section 0");
    table->setContentOffset({0, 200});
    // The next header is 12 points below the top of the screen, too little for a header of 22, so
    // this one ends at 212 and starts at 190.
    EXPECT_EQ(table->headerViewForSection(0)->frame().y(), 212 - 22) << "pushed up by the next section";

    // With estimates, rows are measured only when they come into view.
    std::vector<IndexPath> measured;
    // Takes away the headers, the footer and the second section, so that the content height below
    // is a sum of rows alone.
    table->setContentOffset({0, 0});
    table->setTableHeaderView(nullptr);
    table->setTableFooterView(nullptr);
    table->title_for_header_in_section = nullptr;
    table->number_of_sections = nullptr;
    rows = 50;
    table->setEstimatedRowHeight(44);
    table->height_for_row = [&](TableView&, IndexPath ip) {
        measured.push_back(ip);
        return 60.0;
    };
    table->reloadData();
    // The order of these checks matters: up to here the table works with estimates, while asking
    // for the visible rows below lays it out and measures them.
    EXPECT_TRUE(measured.empty());
    EXPECT_EQ(table->contentSize().height, 50 * 44);
    EXPECT_EQ(visibleRows(), (std::vector<long>{0, 1, 2, 3}));
    EXPECT_EQ(measured.size(), 5u) << "five estimated rows were in view; measured, four remain";
    // 300 + 1980 = 2280. The fifth row now starts at 240, below the screen, but it keeps its
    // measured height.
    EXPECT_EQ(table->contentSize().height, 5 * 60 + 45 * 44);
}

TEST_F(TableViewTest, ACellsImageStandsBeforeItsText) {
    auto cell = TableViewCell::withStyle(CellStyle::Default, "plain");
    cell->setFrame(Rect(0, 0, 320, 44));
    cell->textLabel()->setText("Kanal");
    // At 30 points the image is lower than the row and is centred in it: (44 - 30) / 2 = 7.
    cell->imageView()->setImage(gfx::Image::filled(60, 60, gfx::Pixel{0, 0, 0, 255}, 2));  // 30 x 30 points
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->imageView()->frame(), Rect(15, 7, 30, 30));
    // The text starts 15 points after the image, at 15 + 30 + 15 = 60, and stops 15 before the
    // right edge: 320 - 60 - 15 = 245.
    EXPECT_EQ(cell->textLabel()->frame(), Rect(60, 0, 245, 44));
    // At scale 1 these are 100 points, more than the row's 44, so the image is brought down to 44
    // both ways and stays square.
    cell->imageView()->setImage(gfx::Image::filled(100, 100, gfx::Pixel{0, 0, 0, 255}, 1));
    // Asks for the layout outright, so the check does not depend on a new image doing so.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->imageView()->frame(), Rect(15, 0, 44, 44)) << "no taller than the row";
}

TEST_F(TableViewTest, DequeueByInterfaceFileAndUnregisteredIdentifiers) {
    const std::string bundleDir = base::FileSystem::join(home(), "bundle");
    base::FileSystem::createDirectories(base::FileSystem::join(bundleDir, "interface"));
    // The file has to be in the bundle directory before the table is asked for a cell, as the
    // cell's contents are described here.
    base::FileSystem::writeFileAtomically(base::FileSystem::join(bundleDir, "interface/NoteCell.json"),
                                R"({"objects": [{"class": "TableViewCell", "frame": [0, 0, 320, 60],
                                    "subviews": [{"class": "Label", "id": "note", "frame": [10, 10, 200, 40],
                                                  "properties": {"text": "A note"}}]}]})");
    table->registerNib("NoteCell", "note", std::make_shared<base::Bundle>(bundleDir));
    auto cell = table->dequeueReusableCell("note", {0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "note");
    ASSERT_EQ(cell->contentView()->subviews().size(), 1u);
    // The label's superview is the content view, and the superview of that is the cell.
    EXPECT_EQ(cell->contentView()->subviews()[0]->superview()->superview(), cell.get()) << "the item's cell";

    // Asked for by class: what is registered now, never a pooled cell of
    // what was registered before.
    window->layoutIfNeeded();
    table->reloadData();  // the rows' cells go to the pool
    // The pool now holds CountingCells under "row" while the identifier stands for another class,
    // so a cell taken from the pool would have the wrong one.
    table->registerClass<TableViewCell>("row");
    auto plain = table->dequeueReusableCell("row", {0, 0});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->className(), "TableViewCell");
    // The identifier still gives a plain cell, which cannot be returned as a CountingCell, so the
    // caller gets null and the console tells why.
    EXPECT_EQ(table->dequeueReusableCell<CountingCell>("row", {0, 0}), nullptr);
    EXPECT_TRUE(base::SystemConsole::contains("the cell for \"row\" is a TableViewCell, not a CountingCell"));
    // Put back because the fixture's cell_for_row asks for a CountingCell whenever the table needs
    // a row.
    table->registerClass<CountingCell>("row");

    EXPECT_EQ(table->dequeueReusableCell("unknown"), nullptr);
    EXPECT_EQ(table->dequeueReusableCell("unknown", {0, 0}), nullptr);
    EXPECT_TRUE(base::SystemConsole::contains("unable to dequeue a cell with identifier \"unknown\""));
}

TEST_F(TableViewTest, ScrollToRowAndTheSideIndex) {
    window->layoutIfNeeded();
    // Row 20 reaches from 880 to 924. Top puts its start at the top of the screen, Middle puts its
    // centre at half of 220, which gives 792, and Bottom puts its end at the lower edge, which
    // gives 704.
    struct Case {
        TableViewScrollPosition position;
        double offset;
    } cases[] = {{TableViewScrollPosition::Top, 880},
                 {TableViewScrollPosition::Middle, 880 + 22 - 110},
                 {TableViewScrollPosition::Bottom, 880 + 44 - 220},
                 {TableViewScrollPosition::None, 880 + 44 - 220}};
    for (auto& c : cases) {
        // Needed for None, which moves only as far as it must and so depends on the start: from 0
        // the row lies below the screen and comes in at the bottom.
        table->setContentOffset({0, 0});
        table->scrollToRowAtIndexPath({0, 20}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset) << int(c.position);
    }
    // Row 99 starts at 4356, but the last offset that still fills the screen is 4180.
    table->scrollToRowAtIndexPath({0, 99}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 4400 - 220) << "never beyond the end";

    // Three sections of ten 44-point rows without headers start at 0, 440 and 880.
    table->number_of_sections = [](TableView&) { return 3L; };
    rows = 10;
    table->section_index_titles = [](TableView&) { return std::vector<std::string>{"A", "B", "C"}; };
    std::vector<std::string> asked;
    // Turns a touched title into a section. Here both have the same index, so "B" leads to section
    // 1 at 440.
    table->section_for_section_index_title = [&](TableView&, const std::string& title, long index) {
        asked.push_back(title);
        return index;
    };
    table->reloadData();
    table->setContentOffset({0, 0});
    EXPECT_EQ(table->sectionIndexTitles(), (std::vector<std::string>{"A", "B", "C"}));
    table->touchSectionIndexTitle(1);
    EXPECT_EQ(asked, std::vector<std::string>{"B"});
    EXPECT_EQ(table->contentOffset().y, 440);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Where each row of a long table with headers lies, summed one row at a
// time: what the table's own sums must agree with anywhere in it.
struct RowPlaces {
    std::vector<std::vector<double>> tops;  // by section and row
    std::vector<std::vector<double>> heights;
};

TEST_F(TableViewTest, ALongTableFindsItsRowsAtTheEndAsAtTheStart) {
    const long sections = 3, perSection = 40000;
    // Every fiftieth row, starting with row 7, is empty. The others are 40, 50.25 or 60.5 high,
    // numbers that a double holds exactly, so the sums agree to the last digit and can be compared
    // with EXPECT_EQ.
    auto heightOf = [](IndexPath ip) { return ip.row % 50 == 7 ? 0.0 : 40 + double(ip.row % 3) * 10.25; };
    table->number_of_sections = [&](TableView&) { return sections; };
    table->number_of_rows_in_section = [&](TableView&, long) { return perSection; };
    table->title_for_header_in_section = [](TableView&, long s) { return std::optional<std::string>("Part " + std::to_string(s)); };
    table->height_for_row = [&](TableView&, IndexPath ip) { return heightOf(ip); };
    table->reloadData();
    window->layoutIfNeeded();

    RowPlaces places;
    double y = 0;
    for (long s = 0; s < sections; ++s) {
        // Each section opens with its header, so its row 0 lies one header height below the end of
        // the section before.
        y += table->sectionHeaderHeight();
        places.tops.emplace_back();
        places.heights.emplace_back();
        for (long r = 0; r < perSection; ++r) {
            places.tops.back().push_back(y);
            places.heights.back().push_back(heightOf({s, r}));
            y += heightOf({s, r});
        }
    }
    EXPECT_EQ(table->contentSize().height, y);
    // The rows a band shows, by a walk over every row.
    auto expectedRows = [&](double top, double bottom) {
        std::vector<IndexPath> out;
        for (long s = 0; s < sections; ++s)
            for (long r = 0; r < perSection; ++r) {
                const double t = places.tops[std::size_t(s)][std::size_t(r)], h = places.heights[std::size_t(s)][std::size_t(r)];
                // The band includes its top and leaves out its bottom. A row that ends exactly at
                // the top is out. An empty row covers nothing, so t + h > top would fail for one
                // lying right on the top; the second test lets it in.
                if (t < bottom && (t + h > top || (h == 0 && t >= top))) out.push_back({s, r});
            }
        return out;
    };

    const double height = table->bounds().height();
    struct Case {
        const char* name;
        double offset;
    };
    // Row 20000 is 60.5 high, so 3 points into it most of it still shows. The screen across the
    // second header holds rows of two sections. Row 39957 is 39950 + 7 and so is empty, and it
    // lies exactly on the top edge, where a search by position could easily skip it.
    radio::test::forEachRow(
        {Case{"the start", 0}, Case{"the middle of the second part", places.tops[1][20000] + 3},
         Case{"across the second header", places.tops[2][0] - 100}, Case{"the end", y - height},
         Case{"a screen starting at an empty row", places.tops[2][39957]}},
        [&](const Case& c) {
            table->setContentOffset({0, c.offset});
            window->layoutIfNeeded();
            const auto rows = table->indexPathsForVisibleRows();
            EXPECT_EQ(rows, expectedRows(c.offset, c.offset + height));
            for (const IndexPath& ip : rows) {
                const auto cell = table->cellForRowAtIndexPath(ip);
                // This holds for empty rows too: they get a cell, with a frame of height 0.
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->frame(), Rect(0, places.tops[std::size_t(ip.section)][std::size_t(ip.row)], 320,
                                              places.heights[std::size_t(ip.section)][std::size_t(ip.row)]));
            }
        });

    // Points: a row's top belongs to it, its bottom to the next; headers,
    // empty rows and what lies past the end belong to none.
    const double last = places.tops[2][39999];
    EXPECT_EQ(table->indexPathForRowAtPoint({10, last}), (IndexPath{2, 39999}));
    // The top of row 39998 is also where row 39997 ends, and the later row has to win.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, places.tops[2][39998]}), (IndexPath{2, 39998}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, places.tops[1][8] - 0.001}), (IndexPath{1, 6}))
        << "row 7 is empty, so row 6 ends where row 8 starts";
    EXPECT_EQ(table->indexPathForRowAtPoint({10, places.tops[1][8]}), (IndexPath{1, 8}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, places.tops[1][0] - 1}), std::nullopt) << "the header";
    // y is the height of the whole content, so it is the first place past the last row.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, y}), std::nullopt);
    EXPECT_EQ(table->indexPathForRowAtPoint({10, -1}), std::nullopt);
    EXPECT_EQ(table->rectForRowAtIndexPath({2, 39999}), Rect(0, last, 320, places.heights[2][39999]));
}

TEST_F(TableViewTest, EstimatesMeasuredAtTheEndMoveOnlyWhatFollows) {
    rows = 100000;
    table->setEstimatedRowHeight(44);
    table->height_for_row = [](TableView&, IndexPath) { return 60.0; };
    table->reloadData();
    window->layoutIfNeeded();
    const double estimated = table->contentSize().height;
    // Five estimated rows fill the 220 points, so five are measured at 60: 300 + 4399780 =
    // 4400080.
    EXPECT_EQ(estimated, 5 * 60 + 99995 * 44.0) << "the first screen measured";
    table->setContentOffset({0, estimated - 220});
    window->layoutIfNeeded();
    // The rows now in view are measured: the content grows and they move
    // down with it; the rows above keep their places.
    const double measuredEnd = table->contentSize().height;
    EXPECT_GT(measuredEnd, estimated);
    // Of the 50000 rows above, the first five count 60 and the others 44. Row 50000 has not been
    // in view, so its own height is still the estimate.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 50000}), Rect(0, 5 * 60 + 49995 * 44.0, 320, 44));
    // Rows measured at the end grow by 16 points each, and fewer than four of them fit whole on
    // the screen. The last row has therefore slid out below, and a second scroll to the new end
    // brings it in.
    table->setContentOffset({0, measuredEnd - 220});
    window->layoutIfNeeded();
    const auto rows = table->indexPathsForVisibleRows();
    ASSERT_FALSE(rows.empty());
    const IndexPath lastRow = rows.back();
    EXPECT_EQ(lastRow, (IndexPath{0, 99999}));
    // Ties the place of the last row to the content height. If measuring changed one sum and not
    // the other, a gap or an overlap would show here.
    EXPECT_EQ(table->rectForRowAtIndexPath(lastRow).maxY(), table->contentSize().height);
    EXPECT_EQ(table->rectForRowAtIndexPath(lastRow).height(), 60);
    EXPECT_EQ(table->indexPathForRowAtPoint({10, table->contentSize().height - 1}), lastRow);
}

}  // namespace
}  // namespace ui
