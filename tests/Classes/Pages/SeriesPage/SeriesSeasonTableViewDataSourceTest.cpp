/*
 * Drives the season episode list from fetch to table row against a local test HTTP server and an
 * offline store, checking what it lists, announces, measures and downloads. A test serves the
 * season's answer, builds the list, loads it by running the event loop until fetching ends, and,
 * where rows matter, puts it on a table and taps the cells. The list owns the open row's index and
 * height; the table re-reads heights when the list asks for it, and the fixture counts those
 * requests as well as the content updates. Answers must be registered on the server before the
 * load or tap that asks for them. Rows are looked up again after a tap, reload or download step,
 * since the cell at an index can change.
 */
#include "Classes/Pages/SeriesPage/SeriesSeasonTableViewDataSource.h"

#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"
#include "Classes/Pages/SeriesPage/ExpandCollapseArrow.h"
#include "downloads/OfflineMediaObject.h"
#include "uikit/YoxLabel.h"

#include "EpisodeListFixture.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "support/TableRows.h"
#include "ui/AnimationView.h"
#include "ui/ProgressRingView.h"

#include <string>
#include <vector>

namespace radio {
namespace {

using test::TestHttpServer;
using List = SeriesSeasonTableViewDataSource;

// Long enough to wrap: the row tests below expect two lines in the title label, and so a closed
// row higher than a short title gives.
const std::string kLongTitle =
    "Stemmer fra sykehuset om natta, når gangene er stille og lysene dempet, og de som jobber der forteller";

// Adds list building, table wiring and two callback counters to the shared episode fixture. The
// callbacks capture the fixture itself, so the lists must not call back after the test object is
// gone.
class SeriesSeasonTableViewDataSourceTest : public test::EpisodeListFixture {
protected:
    // The content callback is set before any fetch, so the first answer is counted too. Nothing is
    // requested until fetchData is called.
    std::shared_ptr<List> makeList(std::optional<std::string> seriesImage = std::nullopt) {
        auto list = List::initWithSeasonDO(seasonDO("s1"), series({season("s1")}, seriesImage));
        list->setOnContentUpdated([this](List&) { ++contentUpdates; });
        return list;
    }
    // Returns void because ASSERT_TRUE leaves the function with a bare return. A failed wait
    // therefore marks the test as failed but does not stop the calling test body.
    void load(List& list) {
        list.fetchData();
        ASSERT_TRUE(runUntil([&] { return !list.isFetchingData(); }));
    }
    // The list on a table whose rows re-read their heights when asked, as
    // the pager wires it.
    std::shared_ptr<ui::TableView> onTable(const std::shared_ptr<List>& list) {
        auto table = tableFor(list, kSeriesCellReuseIdentifier);
        // The list keeps this callback, so it holds the table weakly; a strong pointer would let
        // the list keep its own table alive.
        std::weak_ptr<ui::TableView> weak = table;
        list->setOnNeedsHeightUpdate([this, weak](List&) {
            ++heightUpdates;
            if (auto t = weak.lock()) {
                // An update block with no changes in it: the table asks for row heights again
                // without refilling the rows, so cells keep their state and animations.
                t->beginUpdates();
                t->endUpdates();
            }
        });
        table->reloadData();
        table->layoutIfNeeded();
        return table;
    }
    // A programme without an id shows up as "-", so it still counts in the comparison instead of
    // vanishing from it.
    static std::vector<std::string> ids(const List& list) {
        std::vector<std::string> out;
        for (const auto& p : list.programs()) out.push_back(p->programId().value_or("-"));
        return out;
    }
    // The download button shows in the open row: a person opens it first.
    bool tapDownload(ui::TableView& table, long r) {
        auto cell = row(table, r);
        if (!cell) return false;
        // The arrow toggles, so it is tapped only on a closed row; on an open one the tap would
        // close it and hide the button.
        if (!cell->expanded() && !tapView(*cell->expandCollapseArrow())) return false;
        // Looked up again because opening the row makes the table update, and the cell to tap is
        // the one it shows afterwards.
        cell = row(table, r);
        return cell && tapView(*cell->downloadButton());
    }
    static double rowHeight(ui::TableView& table, long r) { return table.rectForRowAtIndexPath(ui::IndexPath::forRow(r, 0)).height(); }

    // Counts calls of the list's content callback over the whole test. A failed answer must leave
    // it as it was, so tests compare it with exact numbers.
    int contentUpdates = 0;
    int heightUpdates = 0;
};

// ---- Loading

TEST_F(SeriesSeasonTableViewDataSourceTest, OnlyEpisodesThatCanBeHeardNowAreListedAndEveryAnswerIsAnnounced) {
    // A may be heard, B has the right set to false and C has no right stated at all. Missing
    // counts as no, so one of three remains.
    serveSeason("s1", {programme("A", "Lyset kommer tilbake"), programme("B", "Ikke ennå", false),
                       programme("C", "Uten rettigheter", std::nullopt)});
    auto list = makeList();
    // Stores the size of each announcement. The subject passes on the unfiltered answer, so it
    // says 3 while the list itself holds 1.
    std::vector<std::size_t> announced;
    list->hasDataSubject().subscribe([&](const List::Programs& p) { announced.push_back(p.size()); });
    list->fetchData();
    // The flag is up as soon as fetchData returns. Waiting for it to drop relies on this, or the
    // wait would end before the request had begun.
    EXPECT_TRUE(list->isFetchingData());
    ASSERT_TRUE(runUntil([&] { return !list->isFetchingData(); }));
    EXPECT_EQ(ids(*list), std::vector<std::string>{"A"});
    EXPECT_EQ(contentUpdates, 1);
    EXPECT_EQ(announced, std::vector<std::size_t>{3}) << "the answer as it came";
    ASSERT_EQ(server.requestsFor("/series/bokprat/seasons/s1/Episodes").size(), 1u);
    EXPECT_EQ(server.requestsFor("/series/bokprat/seasons/s1/Episodes")[0].param("APIKey"), std::optional<std::string>("list-key"));
    // Indexes count in the filtered list, so an episode that was left out has none, although it
    // came in the answer.
    EXPECT_EQ(list->indexOfProgramWithId("A"), std::optional<int>(0));
    EXPECT_EQ(list->indexOfProgramWithId("B"), std::nullopt);

    // A later subscriber hears the latest answer at once; a second fetch asks again.
    std::size_t late = 0;
    // Checked without running the event loop in between: the subject must hand over its last value
    // during the subscribe call.
    list->hasDataSubject().subscribe([&](const List::Programs& p) { late = p.size(); });
    EXPECT_EQ(late, 3u);
    load(*list);
    EXPECT_EQ(server.requestsFor("/series/bokprat/seasons/s1/Episodes").size(), 2u);
    EXPECT_EQ(contentUpdates, 2);
}

TEST_F(SeriesSeasonTableViewDataSourceTest, AFailedAnswerChangesNothingAndAListGoneDropsItsAnswer) {
    serveSeason("s1", {programme("A", "Lyset kommer tilbake")});
    auto list = makeList();
    load(*list);
    // A 503 still ends the fetch, so load returns; the earlier rows stay and the content callback
    // stays at one call.
    server.answer("/series/bokprat/seasons/s1/Episodes", TestHttpServer::Answer::withStatus(503));
    load(*list);
    EXPECT_EQ(ids(*list), std::vector<std::string>{"A"});
    EXPECT_EQ(contentUpdates, 1);

    TestHttpServer::Answer held = TestHttpServer::Answer::json(json(base::Value(base::Array{programme("B", "Sen")})));
    held.held = true;
    server.answer("/series/bokprat/seasons/s1/Episodes", held);
    // Only a weak pointer is left after the reset. If the pending request owned the list, it would
    // not be expired here.
    std::weak_ptr<List> gone = list;
    list->fetchData();
    list.reset();
    EXPECT_TRUE(gone.expired()) << "an outstanding request keeps no list alive";
    server.releaseHeldAnswers();
    // The condition is never true, so this runs the loop for the full half second and gives the
    // released answer time to arrive. Its false result is expected and ignored.
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(contentUpdates, 1);
}

TEST_F(SeriesSeasonTableViewDataSourceTest, AProgrammeShownAsASeriesIsItsOwnListAtOnce) {
    auto program = ProgramDO::createFromDictionary(programme("P1", "Ene og alene"));
    // The season made here already carries its programme, so fetchData finishes on the spot: no
    // waiting is needed and no request reaches the server.
    auto mock = SeriesDO::createMockObjectFromProgram(program);
    ASSERT_FALSE(mock->seasons().empty());
    auto list = List::initWithSeasonDO(mock->seasons().front(), mock);
    list->fetchData();
    EXPECT_FALSE(list->isFetchingData());
    EXPECT_EQ(ids(*list), std::vector<std::string>{"P1"});
    EXPECT_TRUE(server.requestsFor("/series/bokprat/seasons/s1/Episodes").empty());

    // A list built without a season must take a fetch quietly and measure zero.
    auto empty = std::make_shared<List>();
    empty->fetchData();
    EXPECT_TRUE(empty->programs().empty());
    EXPECT_EQ(empty->currentContentHeight(), 0);
}

// ---- Rows and heights

TEST_F(SeriesSeasonTableViewDataSourceTest, OneRowIsOpenAtATimeAndTheRowsTakeTheHeightsTheListStores) {
    serveSeason("s1", {programme("A", kLongTitle), programme("B", "Lyset kommer tilbake"), programme("C", "Vinterlys")});
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    // Measures from the title at call time, fallback included, giving the closed height to hold
    // against what the list and the table report.
    auto closed = [&](long r) {
        return SeriesTableViewCell::heightWithTitle(list->programs()[std::size_t(r)]->titleWithFallback(), false);
    };
    EXPECT_GT(closed(0), 64);
    EXPECT_DOUBLE_EQ(list->currentContentHeight(), closed(0) + closed(1) + closed(2));

    ASSERT_TRUE(tapView(*row(*table, 0)->expandCollapseArrow()));
    EXPECT_EQ(list->currentExpandedIndex(), std::optional<int>(0));
    ASSERT_TRUE(list->currentExpandedCellHeight());
    // Copied out, because the stored height is replaced when another row opens and cleared when
    // the open one closes.
    const double open0 = *list->currentExpandedCellHeight();
    EXPECT_EQ(open0, row(*table, 0)->heightWhenExpanded());
    EXPECT_EQ(heightUpdates, 1);
    EXPECT_EQ(rowHeight(*table, 0), open0);
    // Only the open row's share changes: its closed height is swapped for the open one, and the
    // other two stay.
    EXPECT_DOUBLE_EQ(list->currentContentHeight(), open0 + closed(1) + closed(2));

    // Another row opens; the first closes with animation.
    auto first = row(*table, 0);
    // A plain tap, with time moved on separately below, so the closing animation of the first row
    // can be caught while it still plays.
    ASSERT_TRUE(ui::TouchDriver::tap(*row(*table, 1)->expandCollapseArrow()));
    EXPECT_FALSE(first->expanded());
    EXPECT_TRUE(first->expandCollapseArrow()->collapseAnimation()->isAnimationPlaying());
    advance(1);
    EXPECT_EQ(list->currentExpandedIndex(), std::optional<int>(1));
    // Closing one row and opening another is a single height request: the count goes from 1 to 2,
    // not 3.
    EXPECT_EQ(heightUpdates, 2);
    EXPECT_EQ(rowHeight(*table, 0), closed(0));
    EXPECT_EQ(rowHeight(*table, 1), *list->currentExpandedCellHeight());

    // A tap on the open row's own arrow closes it, and index and height are cleared together.
    ASSERT_TRUE(tapView(*row(*table, 1)->expandCollapseArrow()));
    EXPECT_EQ(list->currentExpandedIndex(), std::nullopt);
    EXPECT_EQ(list->currentExpandedCellHeight(), std::nullopt);
    EXPECT_EQ(heightUpdates, 3);
    EXPECT_EQ(rowHeight(*table, 1), closed(1));

    // Filled again, the open row comes back open without animation.
    ASSERT_TRUE(tapView(*row(*table, 2)->expandCollapseArrow()));
    // Reloading refills the cells, so the open state has to come from the list's stored index and
    // not from the old cell.
    table->reloadData();
    auto again = row(*table, 2);
    EXPECT_TRUE(again->expanded());
    EXPECT_FALSE(again->expandCollapseArrow()->collapseAnimation()->isHidden());
}

TEST_F(SeriesSeasonTableViewDataSourceTest, RowsAreAsHighAsTheTitleTheyShow) {
    // The episode title is what the row shows; the series title under it is short.
    serveSeason("s1", {programme("A", kLongTitle), programme("B", "")});
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    EXPECT_EQ(rowHeight(*table, 0), SeriesTableViewCell::heightWithTitle(kLongTitle, false));
    // Guards against measuring the wrong text: a height taken from the short series title would be
    // smaller and cut the episode title off.
    EXPECT_GT(rowHeight(*table, 0), SeriesTableViewCell::heightWithTitle("Bokprat", false));
    auto cell = row(*table, 0);
    EXPECT_EQ(cell->titleLabel()->text(), kLongTitle);
    EXPECT_LE(cell->titleLabel()->frame().maxY(), cell->bounds().height());
    EXPECT_EQ(cell->titleLabel()->shown().lineCount, 2);
    EXPECT_EQ(row(*table, 1)->titleLabel()->text(), "Bokprat") << "the fallback";
    EXPECT_DOUBLE_EQ(list->currentContentHeight(), rowHeight(*table, 0) + rowHeight(*table, 1));
    // The list adds up its height by itself; it has to agree with what the table laid out.
    EXPECT_DOUBLE_EQ(list->currentContentHeight(), table->contentSize().height);
}

TEST_F(SeriesSeasonTableViewDataSourceTest, TheOpenRowFollowsItsEpisodeAndClosesWhenItLeavesTheList) {
    serveSeason("s1", {programme("A", "Første"), programme("B", "Andre")});
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    ASSERT_TRUE(tapView(*row(*table, 1)->expandCollapseArrow()));
    const auto height = list->currentExpandedCellHeight();

    // A new first episode pushes B from index 1 to 2. The open index moves with it and the height
    // stays, as B's title is unchanged.
    serveSeason("s1", {programme("N", "Ny"), programme("A", "Første"), programme("B", "Andre")});
    load(*list);
    EXPECT_EQ(list->currentExpandedIndex(), std::optional<int>(2));
    EXPECT_EQ(list->currentExpandedCellHeight(), height);

    // B is gone. Had the old position been kept, another episode could have opened in its place.
    serveSeason("s1", {programme("N", "Ny"), programme("A", "Første")});
    load(*list);
    EXPECT_EQ(list->currentExpandedIndex(), std::nullopt) << "no other episode takes its place";
    EXPECT_EQ(list->currentExpandedCellHeight(), std::nullopt);
}

TEST_F(SeriesSeasonTableViewDataSourceTest, AnEpisodeThatRepeatsTheSeriesPictureShowsNone) {
    const std::string seriesImage = "http://bilder.example/bokprat/960.png";
    // Takes the programme by value, so the picture is added to a copy.
    auto withImage = [](base::Value p, const std::string& url) {
        p.set("image", base::Dictionary{{"webImages", base::Array{base::Dictionary{{"imageUrl", url}, {"pixelWidth", 960}}}}});
        return p;
    };
    serveSeason("s1", {withImage(programme("A", "Samme bilde"), seriesImage),
                       withImage(programme("B", "Eget bilde"), "http://bilder.example/a/960.png"), programme("C", "Uten bilde")});
    struct Case {
        const char* name;
        std::optional<std::string> seriesImage;
        std::vector<bool> withRecord;
    };
    // With the series picture known, A repeats it and shows none, while B has its own. Without it
    // there is nothing to compare with, so A keeps its picture. C has none in either case.
    test::forEachRow(std::initializer_list<Case>{{"series image known", seriesImage, {false, true, false}},
                                                 {"no series image", std::nullopt, {true, true, false}}},
                     [&](const Case& c) {
                         auto list = makeList();
                         // Set before the load, so the rows are filled with the series picture
                         // already known.
                         list->setUrlStringOfMainImage(c.seriesImage);
                         load(*list);
                         auto table = onTable(list);
                         for (long r = 0; r < 3; ++r)
                             EXPECT_EQ(row(*table, r)->illustrationDO() != nullptr, c.withRecord[std::size_t(r)]) << r;
                     });
}

TEST_F(SeriesSeasonTableViewDataSourceTest, TheDateLineJoinsTheNumberOrDateAndTheDuration) {
    auto without = [this](const char* key) {
        base::Value p = programme("A", "Første");
        p.remove(key);
        return p;
    };
    serveSeason("s1", {programme("A", "Første"), without("episodeNumberOrDate"), without("duration")});
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    // The bullet belongs to the pair: with either part missing, the other stands alone.
    EXPECT_EQ(row(*table, 0)->dateAndDurationLabel()->text(), "01.12.2026 \u2022 28min");
    EXPECT_EQ(row(*table, 1)->dateAndDurationLabel()->text(), "28min");
    EXPECT_EQ(row(*table, 2)->dateAndDurationLabel()->text(), "01.12.2026") << "no bullet left over";
}

// ---- Downloads from the rows, on the offline store

TEST_F(SeriesSeasonTableViewDataSourceTest, ARowDownloadsItsEpisodeIntoTheStoreAndShowsItOffline) {
    // B may be heard but not downloaded, so it is listed with its button hidden.
    serveSeason("s1", {programme("A", "Første"), programme("B", "Andre", true, false)});
    serveElement("A");
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    EXPECT_TRUE(row(*table, 1)->downloadButton()->isHidden()) << "no download rights";
    auto cell = row(*table, 0);
    ASSERT_FALSE(cell->downloadButton()->isHidden());
    EXPECT_EQ(cell->downloadButton()->currentState(), DownloadButtonState::notDownloaded);
    // No series picture has come: the download goes ahead without a cover.
    EXPECT_FALSE(list->mainSeriesImage());
    ASSERT_TRUE(tapDownload(*table, 0));
    ASSERT_TRUE(runUntil(
        [&] { return store()->downloadStatusEnumWithProgramId("A") == DownloadStatus::Downloaded; }, 20));
    advance(1);
    cell = row(*table, 0);
    EXPECT_EQ(cell->downloadButton()->currentState(), DownloadButtonState::downloadFinished);
    EXPECT_EQ(cell->downloadButton()->progressView()->value(), 1.0);
    EXPECT_TRUE(cell->availableOffline());
    EXPECT_GE(heightUpdates, 1);
    EXPECT_EQ(rowHeight(*table, 0), *list->currentExpandedCellHeight()) << "the open row with its badge";
    auto item = store()->getDownloadedProgramWithProgramId("A");
    ASSERT_TRUE(item);
    // The media file must be on disk, while the store still names a path for a cover that was
    // never written.
    EXPECT_TRUE(base::FileSystem::exists(*item->fullMediaPath()));
    EXPECT_FALSE(base::FileSystem::exists(*item->fullImagePath())) << "no cover";
    EXPECT_FALSE(alert());
}

TEST_F(SeriesSeasonTableViewDataSourceTest, AMediaElementThatDoesNotComeTakesTheButtonBackWithAMessage) {
    serveSeason("s1", {programme("A", "Første"), programme("B", "Andre")});
    // Two kinds of failure: A's element request fails with a status, B's succeeds but holds no
    // element. Both must end in the same message and a reset button.
    server.answer("/mediaelement/A", TestHttpServer::Answer::withStatus(500));
    server.answer("/mediaelement/B", TestHttpServer::Answer::json("[]"));
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    const std::string message = base::Bundle::main()->localizedString(List::kDownloadFailedKey);
    // If the lookup gave back the key itself, the message comparison below could pass with no real
    // text behind it.
    ASSERT_NE(message, List::kDownloadFailedKey) << "the tables have the text";
    for (long r : {0L, 1L}) {
        ASSERT_TRUE(tapDownload(*table, r)) << r;
        ASSERT_TRUE(runUntil([&] { return alert() != nullptr; })) << r;
        advance(1);
        EXPECT_EQ(alert()->message(), std::optional<std::string>(message)) << r;
        EXPECT_EQ(row(*table, r)->downloadButton()->currentState(), DownloadButtonState::notDownloaded) << r;
        EXPECT_FALSE(store()->isDownloadingItemWithId(r ? "B" : "A"));
        // Dismissed before the next round; otherwise the wait for B's alert would be met at once
        // by A's.
        alert()->pressAction("OK");
        advance(1);
    }
}

TEST_F(SeriesSeasonTableViewDataSourceTest, ADownloadsProgressGoesToTheRowThatShowsItsEpisodeNow) {
    serveSeason("s1", {programme("A", "Første"), programme("B", "Andre")});
    // The element answers once the rows have changed.
    serveElement("A", true);
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    ASSERT_TRUE(tapDownload(*table, 0));
    // Meanwhile the rows change places: A is the second row now.
    serveSeason("s1", {programme("B", "Andre"), programme("A", "Første")});
    load(*list);
    table->reloadData();
    EXPECT_EQ(row(*table, 1)->titleLabel()->text(), "Første");
    server.releaseHeldAnswers();
    // The row is looked up on each pass. Progress must be found by episode: A was tapped at index
    // 0 but now sits at index 1.
    ASSERT_TRUE(runUntil([&] { return row(*table, 1)->downloadProgress() != nullptr; }, 10));
    EXPECT_FALSE(row(*table, 0)->downloadProgress()) << "B's row follows nothing";
    EXPECT_EQ(row(*table, 0)->downloadButton()->currentState(), DownloadButtonState::notDownloaded);
    ASSERT_TRUE(runUntil(
        [&] { return store()->downloadStatusEnumWithProgramId("A") == DownloadStatus::Downloaded; }, 20));
    advance(1);
    EXPECT_TRUE(row(*table, 1)->availableOffline());
    EXPECT_FALSE(row(*table, 0)->availableOffline());
}

TEST_F(SeriesSeasonTableViewDataSourceTest, DeletingAnOpenRowsDownloadStoresItsNewHeight) {
    // A title of more than a line: the badge under it moves what follows.
    serveSeason("s1", {programme("A", kLongTitle)});
    serveElement("A");
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    ASSERT_TRUE(tapDownload(*table, 0));
    ASSERT_TRUE(runUntil(
        [&] { return store()->downloadStatusEnumWithProgramId("A") == DownloadStatus::Downloaded; }, 20));
    advance(1);
    ASSERT_TRUE(row(*table, 0)->expanded());
    const double openWithBadge = *list->currentExpandedCellHeight();
    // Opening the row and finishing the download have already asked for heights, so only the
    // difference from here on is checked.
    const int before = heightUpdates;

    // The row is already open, so this taps the button alone. On a downloaded episode it asks for
    // confirmation first, naming the title.
    ASSERT_TRUE(tapDownload(*table, 0));
    ASSERT_TRUE(alert());
    EXPECT_NE(alert()->message().value_or("").find(kLongTitle), std::string::npos);
    ASSERT_TRUE(alert()->pressAction(base::Bundle::main()->localizedString("downloadmanager.confirmdelete")));
    advance(1);
    EXPECT_FALSE(store()->isDownloadedWithProgramId("A"));
    auto cell = row(*table, 0);
    EXPECT_FALSE(cell->availableOffline());
    EXPECT_EQ(cell->downloadButton()->currentState(), DownloadButtonState::notDownloaded);
    EXPECT_EQ(*list->currentExpandedCellHeight(), cell->heightWhenExpanded());
    // The new open height is the old one less exactly the badge, and it is stored with a single
    // height request.
    EXPECT_EQ(*list->currentExpandedCellHeight(), openWithBadge - SeriesTableViewCell::offlineBadgeHeight());
    EXPECT_EQ(heightUpdates, before + 1);
    EXPECT_EQ(rowHeight(*table, 0), *list->currentExpandedCellHeight());
}

TEST_F(SeriesSeasonTableViewDataSourceTest, CancellingARunningDownloadTakesTheButtonBack) {
    serveSeason("s1", {programme("A", "Første")});
    serveElement("A");
    // The media answer is held, which keeps the download running for as long as the test needs to
    // cancel it.
    TestHttpServer::Answer slow = TestHttpServer::Answer::text(std::string(4000, 'a'), "audio/mpeg");
    slow.held = true;
    server.answer("/download/A.mp3", slow);
    auto list = makeList();
    load(*list);
    auto table = onTable(list);
    ASSERT_TRUE(tapDownload(*table, 0));
    ASSERT_TRUE(runUntil([&] { return store()->isDownloadingItemWithId("A"); }, 10));
    advance(1);
    EXPECT_EQ(row(*table, 0)->downloadButton()->currentState(), DownloadButtonState::downloading);
    // The same button on a running download brings up a confirmation; the download stops only when
    // that is accepted.
    ASSERT_TRUE(tapDownload(*table, 0));
    ASSERT_TRUE(alert());
    ASSERT_TRUE(alert()->pressAction(base::Bundle::main()->localizedString("downloadmanager.canceldownloadbutton")));
    advance(1);
    EXPECT_FALSE(store()->isDownloadingItemWithId("A"));
    EXPECT_EQ(row(*table, 0)->downloadButton()->currentState(), DownloadButtonState::notDownloaded);
    // Lets go of the held answer before the test ends; the checks are already done.
    server.releaseHeldAnswers();
}

}  // namespace
}  // namespace radio
