/*
 * Drives the season pages of a series through a real view controller and checks what the user
 * would see: tabs, tables, rows, download buttons and progress rings. A test fetches a series or
 * builds one from a dictionary, hands it to show(), then reads tables, strip and rows through the
 * fixture's accessors. Time moves through advance() and runUntil(), so a check on something
 * asynchronous has to follow one of them. A fault laid with layFault() must be in place before the
 * request it is meant to hit. Events, log lines and the download manager's status are evidence
 * beside the views.
 */
#include "playback/PlaybackFixture.h"

#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/SeriesDO.h"
#include "downloads/DownloadManager.h"
#include "pages/programs/SeasonTabButtonView.h"
#include "pages/programs/SeasonsTabButtonContainer.h"
#include "pages/programs/SeasonsViewController.h"
#include "pages/programs/SeriesEpisodeTableViewCell.h"
#include "pages/programs/SeriesTableViewController.h"
#include "services/HistoryManager.h"
#include "services/SeriesAPIService.h"
#include "shell/RadioNavigationController.h"

#include "base/TextCase.h"
#include "base/Value.h"
#include "gfx/Image.h"
#include "net/Reachability.h"
#include "transfer/Progress.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressRingView.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"

#include "support/TableRows.h"

#include <thread>

namespace radio {
namespace {

using Cell = SeriesEpisodeTableViewCell;

// The older seasons list of a series of the content service, with its
// season tables and their rows, and the real offline store behind the rows'
// download buttons.
class OlderSeasonsTest : public test::PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        test::registerBundleFonts();
        advance(1);
    }
    // The page goes first, while what the base fixture set up still stands; the reverse order
    // would leave it to be destroyed after that teardown.
    void TearDown() override {
        page.reset();
        PlaybackFixture::TearDown();
    }

    // Turns the callback fetch into a blocking call. Both callbacks set done, so a failed fetch
    // ends the wait as well and gives back null; callers assert on the result before they use it.
    std::shared_ptr<SeriesDO> fetchSeries(const std::string& id = "rundt-i-landet") {
        std::shared_ptr<SeriesDO> series;
        bool done = false;
        SeriesAPIService::fetchSeriesWithID(
            id, false,
            [&](const std::shared_ptr<SeriesDO>& s) {
                series = s;
                done = true;
            },
            [&](const base::ErrorPtr&) { done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return series;
    }
    // A series of our own making, with seasons of the ids.
    static std::shared_ptr<SeriesDO> seriesWithSeasons(const std::vector<std::string>& ids) {
        // With no ids the array stays empty but the "seasons" key is still there, which is how the
        // test of a series without seasons gets its input.
        base::Array seasons;
        for (const auto& id : ids) seasons.push_back(base::Dictionary{{"id", id}, {"name", "Sesong " + id}});
        return SeriesDO::createFromDictionary(
            base::Dictionary{{"id", "rundt-i-landet"}, {"title", "Rundt i landet"}, {"seasons", seasons}});
    }
    void show(std::shared_ptr<SeriesDO> series) {
        // The callback holds a bare this, so the page must not outlive the fixture. What it
        // collects in picked is how a test sees which episode a row tap handed on.
        page = SeasonsViewController::initWithSeries(std::move(series),
                                                     [this](const std::shared_ptr<ProgramDO>& p) { picked.push_back(p); });
        RootViewController::shared()->navigationController()->pushViewController(page, false);
        settle();
    }
    void settle(double seconds = 1.5) {
        // The order of the three conditions matters: a missing page and a page without tables both
        // end the wait at once, and so element 0 is never read from an empty list. The result is
        // not checked, so a test that needs the first season's rows must still assert on
        // hasData().
        runUntil([&] { return !page || page->tableViewControllers().empty() || page->tableViewControllers()[0]->hasData(); });
        advance(seconds);
    }
    // No range check here: i must be below the number of seasons of the series shown.
    SeriesTableViewController& season(std::size_t i) { return *page->tableViewControllers()[i]; }
    SeasonsTabButtonContainer& strip() { return *page->buttonContainer(); }
    std::shared_ptr<Cell> row(std::size_t s, long r) {
        auto& table = *season(s).tableView();
        // Rows are made during layout. Without this, a lookup right after show() or reloadData()
        // could find no cell, or one from before the reload. The cast gives null when there is no
        // row or it is of another class.
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath({0, r}));
    }
    // The path of the service's address for an endpoint of the web service.
    static std::string servicePath(const std::string& endpoint) {
        const std::string url = RuntimeSettings::SELECTED_SERVER_URL() + endpoint;
        return url.substr(url.find('/', url.find("//") + 2));
    }
    static const std::shared_ptr<DownloadManager>& manager() { return DownloadManager::shared(); }
    static std::shared_ptr<ui::AlertController> alertOnScreen() {
        auto alerts = ui::AlertController::presentedAlerts();
        // The last of the presented alerts, or null when there are none, which lets tests poll
        // this inside runUntil().
        return alerts.empty() ? nullptr : alerts.back();
    }
    void press(const std::string& title) {
        // Time passes before the lookup so that an alert still on its way can appear, and again
        // after the press so that what the action sets off has run when the caller checks. The
        // ASSERTs leave this helper only: after a failure the calling test goes on with its next
        // line.
        advance(0.5);
        auto alert = alertOnScreen();
        ASSERT_TRUE(alert) << "no alert to press " << title << " on";
        ASSERT_TRUE(alert->pressAction(title)) << title;
        advance(0.5);
    }
    static gfx::ImagePtr buttonImage(Cell& c) { return c.downloadButton()->imageForState(0); }
    // Sends the control event straight to the button's actions, without a touch at a point on the
    // screen.
    static void tapDownload(Cell& c) { c.downloadButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside); }

    // Null until show() has run; season(), strip() and row() all go through it.
    std::shared_ptr<SeasonsViewController> page;
    std::vector<std::shared_ptr<ProgramDO>> picked;
};

TEST_F(OlderSeasonsTest, TheTabsNameTheSeasonsAndTheStripAndIndicatorFollowThePages) {
    auto series = fetchSeries();
    ASSERT_TRUE(series);
    // The test taps the tab at index 2, so it needs three seasons or more.
    ASSERT_GE(series->seasons().size(), 3u);
    show(series);
    const std::size_t n = series->seasons().size();
    ASSERT_EQ(strip().buttons().size(), n);
    EXPECT_EQ(strip().buttons()[0]->label()->text(), "SISTE") << "the latest season, whatever it is called";
    // Starts at 1 because the first tab has a fixed text of its own, checked above; the others
    // carry upper-case names, which VoiceOver reads as well.
    for (std::size_t i = 1; i < n; ++i) {
        const std::string title = strip().buttons()[i]->label()->text();
        EXPECT_FALSE(title.empty());
        EXPECT_EQ(title, base::TextCase::uppercased(title));
        EXPECT_EQ(strip().buttons()[i]->btn()->accessibilityLabel(), title);
    }
    // A tab is 95 points wide, and the content is never narrower than the strip. Three tabs need
    // 285, so a strip 375 wide keeps a content width of 375; six tabs give 570.
    EXPECT_EQ(strip().contentSize().width, std::max(double(n) * 95, strip().bounds().width()));
    EXPECT_EQ(strip().selectedIndex(), 0u);
    EXPECT_EQ(count(events(), "Series/Latest/Rundt i landet"), 1u) << "opening records the latest season once";

    // A tab tap pages there and loads that season once; the indicator follows.
    auto& pages = *page->seasonsScrollView();
    strip().buttons()[2]->press(*strip().buttons()[2]->btn());
    advance(1);
    EXPECT_EQ(pages.contentOffset().x, 2 * pages.bounds().width());
    EXPECT_EQ(strip().selectedIndex(), 2u);
    // The indicator stands at index times tab width: 2 x 95 = 190.
    EXPECT_NEAR(strip().selectionIndicator()->frame().x(), 190, 0.01);
    EXPECT_EQ(count(events(), "Series/Change-season/Rundt i landet"), 1u);
    ASSERT_TRUE(runUntil([&] { return season(2).hasData(); }));
    strip().buttons()[0]->press(*strip().buttons()[0]->btn());
    advance(1);
    // Going back to the first tab records the latest season again, so the count goes from the one
    // of the opening to 2, though the season is not new.
    EXPECT_EQ(count(events(), "Series/Latest/Rundt i landet"), 2u);
    // A new answer would bring new records.
    const auto first = season(2).episodes()->front();
    strip().buttons()[2]->press(*strip().buttons()[2]->btn());
    advance(2);
    EXPECT_EQ(season(2).episodes()->front(), first) << "a season with its episodes is not fetched again";

    // The last page puts the indicator at (n - 1) x 95; a drag by hand keeps
    // it at the strip's left edge, the strip's offset clamped to its content.
    pages.setContentOffset({double(n - 1) * pages.bounds().width(), 0}, false);
    EXPECT_NEAR(strip().selectionIndicator()->frame().x(), double(n - 1) * 95, 0.01);
    // Out of range on both sides: -40 becomes 0, and 5000 becomes content width less strip width.
    // Six tabs on a strip of 375 would stop at 570 - 375 = 195; tabs that all fit leave 0 as the
    // only offset.
    strip().setOffset(-40);
    EXPECT_EQ(strip().contentOffset().x, 0);
    strip().setOffset(5000);
    EXPECT_EQ(strip().contentOffset().x, std::max(0.0, strip().contentSize().width - strip().bounds().width()));
}

TEST_F(OlderSeasonsTest, ASeriesWithoutSeasonsHasNoTablesOrTabs) {
    // With no tables settle() has nothing to wait for, so show() returns after its fixed pause.
    show(seriesWithSeasons({}));
    EXPECT_TRUE(page->tableViewControllers().empty());
    EXPECT_TRUE(strip().buttons().empty());
    EXPECT_EQ(page->seasonsScrollView()->contentSize().width, 0);
    EXPECT_EQ(strip().selectedIndex(), SeasonsTabButtonContainer::kNotFound);
    // Called by hand, since an empty scroll view has nothing to scroll. Page position is offset
    // over width, and both are 0 here.
    page->scrollViewDidScroll(*page->seasonsScrollView());
    EXPECT_EQ(strip().selectionIndicator()->frame().x(), 0) << "no division by an empty width";
}

TEST_F(OlderSeasonsTest, AFailedSeasonIsFetchedAgainOnTheNextVisit) {
    auto series = fetchSeries();
    ASSERT_TRUE(series && series->seasons().size() >= 2);
    const auto second = series->seasons()[1]->seasonId().value_or("");
    // The fault answers one request with 503 and is then used up, so the first visit fails and the
    // next one reaches the service. The trailing star lets the path match whatever follows the
    // season's id.
    layFault(R"({"path": ")" + servicePath("/series/rundt-i-landet/seasons/" + second) + R"(*", "status": 503, "times": 1})");
    show(series);
    page->scrollToIndex(1);
    // Waits for the logged error and not for data, because a failed fetch brings none. Exactly one
    // line also shows that the failure did not start a row of retries by itself.
    ASSERT_TRUE(runUntil([&] { return logLines("ERROR in seriesTableViewController") == 1; }, 20));
    advance(1);
    EXPECT_FALSE(season(1).hasData());
    EXPECT_EQ(season(1).tableView()->numberOfRowsInSection(0), 0);
    // Leaves the page and comes back, since it is the visit that starts a fetch. The failed season
    // still has no data and is therefore asked for again, unlike a loaded one, which keeps its
    // episodes.
    page->scrollToIndex(0);
    page->scrollToIndex(1);
    // The result is dropped on purpose of the next line: the ASSERT there reports a timeout as a
    // season without data.
    runUntil([&] { return season(1).hasData(); }, 20);
    ASSERT_TRUE(season(1).hasData());
    EXPECT_GT(season(1).tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(OlderSeasonsTest, TheRowsListPlayableEpisodesWithTheirTitlesAndHeardTime) {
    auto series = fetchSeries();
    ASSERT_TRUE(series);
    show(series);
    auto& table = season(0);
    ASSERT_TRUE(table.hasData());
    ASSERT_FALSE(table.episodes()->empty());
    // An episode without on-demand media has nothing to play, so none may have come through into
    // the table's list.
    for (const auto& e : *table.episodes()) EXPECT_FALSE(e->mediaAssetsOnDemand().empty());

    // Title fallbacks and the duration line, on a row of the table.
    const auto assets = base::Array{base::Dictionary{{"hlsUrl", "http://127.0.0.1/x.m3u8"}}};
    // The fields replace or add to the programme built below, and the texts are what the row must
    // then show. The expected titles end in a space, which is part of what the row writes.
    struct Case {
        const char* name;
        base::Dictionary fields;
        double heard;  // seconds of history
        std::string title;
        std::string duration;
    } cases[] = {
        {"an episode title", {{"episodeTitle", "Ved havet"}}, 0, "Ved havet ", "40min"},
        {"no title: the programme's day", {{"episodeTitle", ""}}, 0, "Onsdag 02.12 ", "40min"},
        {"nor a day: the number-or-date text", {{"episodeNumberOrDate", "Episode 7"}}, 0, "Episode 7 ", "40min"},
        {"a quarter heard", {{"episodeTitle", "Ved havet"}}, 600, "Ved havet ", "10min av 40min"},
    };
    // The same cell is decorated for all the cases, so a text left over from the case before would
    // show up as a failure.
    auto cell = row(0, 0);
    ASSERT_TRUE(cell);
    test::forEachRow(cases, [&](const Case& c) {
        base::Dictionary d{{"id", "OLD1"},
                           {"title", "Rundt i landet"},
                           {"seriesTitle", "Rundt i landet"},
                           {"episodeNumberOrDate", "02.12.2026"},
                           {"duration", "PT40M"},
                           {"mediaAssetsOnDemand", assets}};
        // Overwrites the defaults above. An empty "episodeTitle" makes the title fall back to the
        // default date text, which is a Wednesday and so reads "Onsdag"; "Episode 7" is no date
        // and is shown as it stands.
        for (const auto& [k, v] : c.fields) d.insert_or_assign(k, v);
        auto p = ProgramDO::createFromDictionary(base::Value(d));
        // The cases share the id OLD1, so history from one would otherwise show as heard time in
        // the next.
        HistoryManager::clearHistory();
        // The second argument is the share heard in percent: PT40M is 2400 seconds, and a
        // hundredth of that is 24. 600 seconds give 600 / 24 = 25, and the row says "10min av
        // 40min".
        if (c.heard > 0) HistoryManager::updatePlayedDuration(float(c.heard), float(c.heard / 24), "OLD1");
        table.decorateCell(*cell, p);
        EXPECT_EQ(cell->titleLabel()->text(), c.title);
        EXPECT_EQ(cell->durationLabel()->text(), c.duration);
    });
}

TEST_F(OlderSeasonsTest, TheDownloadButtonStartsCancelsAndDeletesAgainstTheOfflineStore) {
    auto series = fetchSeries();
    ASSERT_TRUE(series);
    show(series);
    auto& table = season(0);
    ASSERT_FALSE(table.episodes()->empty());
    auto cell = row(0, 0);
    // Row 0 shows the first episode, so this id lets the store be asked about the very download
    // that the cell starts.
    const std::string id = table.episodes()->front()->programId().value_or("");
    ASSERT_FALSE(cell->downloadButton()->isHidden());
    EXPECT_EQ(buttonImage(*cell), gfx::Image::named(Cell::kDownloadImage));

    // Held answers keep the download running while it is asked to stop.
    layFault(R"({"path": "/download/*", "delay": 3, "times": 1})");
    tapDownload(*cell);
    // The picture changes on the tap itself, before the store reports the download as running.
    EXPECT_EQ(buttonImage(*cell), gfx::Image::named(Cell::kDeleteImage));
    EXPECT_FALSE(cell->downloadButton()->isUserInteractionEnabled()) << "one start at a time";
    // Two waits, because the store's status and the row's button need not change in the same
    // moment. The next tap counts as a request to stop only when the download runs and the button
    // takes touches again.
    ASSERT_TRUE(runUntil([&] { return manager()->downloadStatusEnumWithProgramId(id) == DownloadStatus::InProgress; }));
    ASSERT_TRUE(runUntil([&] { return cell->downloadButton()->isUserInteractionEnabled(); }));
    EXPECT_TRUE(cell->isFollowingProgress());

    // Declined: the download goes on, the row stays as it was.
    tapDownload(*cell);
    press("Fortsett nedlastingen");
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId(id), DownloadStatus::InProgress);
    // Asking is not yet deleting: the event must wait for the confirming answer.
    EXPECT_EQ(count(events(), "Series/Delete-downloaded-episode/" + id), 0u);
    // Confirmed: the row shows the arrow again and the delete is recorded.
    tapDownload(*cell);
    press("Avbryt nedlastingen");
    // A cancelled download ends as NotDownloaded, the same state as before the first tap, which is
    // why the row can start over below.
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId(id), DownloadStatus::NotDownloaded);
    EXPECT_EQ(buttonImage(*cell), gfx::Image::named(Cell::kDownloadImage));
    EXPECT_EQ(count(events(), "Series/Delete-downloaded-episode/" + id), 1u);

    // A whole download, then its delete.
    tapDownload(*cell);
    // The delay was used up by the first start, so this one runs at full speed. It still moves
    // real data into the store, hence the longer limit of 60.
    ASSERT_TRUE(runUntil(
        [&] { return manager()->downloadStatusEnumWithProgramId(id) == DownloadStatus::Downloaded; }, 60));
    table.tableView()->reloadData();
    // The reload may have put another cell in the row, so the old pointer must not be used for the
    // checks that follow.
    cell = row(0, 0);
    EXPECT_EQ(buttonImage(*cell), gfx::Image::named(Cell::kDeleteImage));
    tapDownload(*cell);
    press("Slett");
    EXPECT_FALSE(manager()->isDownloadedWithProgramId(id));
    EXPECT_EQ(buttonImage(*cell), gfx::Image::named(Cell::kDownloadImage));
    // One from the confirmed cancel and one from this delete: both are recorded under the same
    // event.
    EXPECT_EQ(count(events(), "Series/Delete-downloaded-episode/" + id), 2u);
}

TEST_F(OlderSeasonsTest, AStartOnMobileDataCanBeDeclinedAndAFailedElementFetchPutsTheButtonBack) {
    auto series = fetchSeries();
    ASSERT_TRUE(series);
    show(series);
    auto& table = season(0);
    auto cell = row(0, 0);
    const std::string id = table.episodes()->front()->programId().value_or("");

    // Both settings are needed for the question: a cellular connection, and no leave to download
    // over it. The status is set before the tap because the tap is what reads it.
    net::Reachability::shared()->setStatus(net::Reachability::Status::ReachableViaCellular);
    RuntimeSettings::setCellularDownloadsEnabled(false);
    tapDownload(*cell);
    ASSERT_TRUE(runUntil([&] { return alertOnScreen() != nullptr; }));
    press("Avbryt nedlastingen");
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId(id), DownloadStatus::NotDownloaded);
    EXPECT_EQ(buttonImage(*cell), gfx::Image::named(Cell::kDownloadImage));
    // Declining must undo both things a start does to the button, its picture and its lock, or the
    // episode could not be tried again.
    EXPECT_TRUE(cell->downloadButton()->isUserInteractionEnabled());
    // Back on Wi-Fi, so that the next tap gets past the mobile data question and on to the fetch
    // of the media element.
    net::Reachability::shared()->setStatus(net::Reachability::Status::ReachableViaWiFi);

    // The media element is refused: the arrow comes back and an alert says so.
    layFault(R"({"path": ")" + servicePath("/mediaelement/" + id) + R"(*", "status": 500, "times": 1})");
    tapDownload(*cell);
    // The alert marks the end of the failed start, so button and store are read after it. The
    // store must hold no half-begun download of the episode.
    ASSERT_TRUE(runUntil([&] { return alertOnScreen() != nullptr; }));
    EXPECT_EQ(buttonImage(*cell), gfx::Image::named(Cell::kDownloadImage));
    EXPECT_TRUE(cell->downloadButton()->isUserInteractionEnabled());
    EXPECT_EQ(manager()->downloadStatusEnumWithProgramId(id), DownloadStatus::NotDownloaded);
}

TEST_F(OlderSeasonsTest, AReusedRowRunsOneActionPerTapAndTapsHandTheEpisodeOn) {
    auto series = fetchSeries();
    ASSERT_TRUE(series);
    show(series);
    auto& table = season(0);
    // Each reload sets the row up again. If that added a button action instead of replacing the
    // one there, a single tap would run several.
    for (int i = 0; i < 3; ++i) table.tableView()->reloadData();
    auto cell = row(0, 0);
    // Counted before the first tap, so the check further down sees just the alerts that this test
    // brings up.
    const std::size_t before = ui::AlertController::presentedAlerts().size();
    const std::string id = table.episodes()->front()->programId().value_or("");
    layFault(R"({"path": "/download/*", "delay": 3, "times": 1})");
    tapDownload(*cell);
    ASSERT_TRUE(runUntil([&] { return manager()->downloadStatusEnumWithProgramId(id) == DownloadStatus::InProgress; }));
    ASSERT_TRUE(runUntil([&] { return cell->downloadButton()->isUserInteractionEnabled(); }));
    // Reloads once more while the download runs, so the question is put by a row that was redrawn
    // in that state.
    for (int i = 0; i < 2; ++i) table.tableView()->reloadData();
    cell = row(0, 0);
    tapDownload(*cell);
    EXPECT_EQ(ui::AlertController::presentedAlerts().size(), before + 1) << "one cancel question, not one per drawing";
    press("Avbryt nedlastingen");

    table.tableView()->userSelectRow({0, 0});
    ASSERT_EQ(picked.size(), 1u);
    // Compares pointers: the callback gets the table's own episode object, not an equal copy.
    EXPECT_EQ(picked[0], table.episodes()->front());
}

TEST_F(OlderSeasonsTest, TheRingShowsProgressBelowOneAndFollowsOnlyTheLatestProgressObject) {
    auto series = fetchSeries();
    ASSERT_TRUE(series);
    show(series);
    auto cell = row(0, 0);
    auto& ring = *cell->progressView();
    struct Case {
        float progress;
        // The ring is hidden at 1 and above and shown below that, 0 included. 1.2 checks that an
        // overshoot counts as done and that the value itself is kept, not cut to 1.
        double alpha;
    } cases[] = {{1.0f, 0.0}, {0.99f, 1.0}, {0.0f, 1.0}, {1.2f, 0.0}};
    for (const auto& c : cases) {
        cell->updateAccordingToProgress(c.progress);
        EXPECT_EQ(ring.alpha(), c.alpha) << c.progress;
        EXPECT_FLOAT_EQ(float(ring.value()), c.progress);
    }

    auto first = std::make_shared<transfer::Progress>();
    auto second = std::make_shared<transfer::Progress>();
    // Set before the cell gets the object: 20 of 100 must show as 0.2 without a further change.
    // The advance() after it lets the update reach the ring.
    first->setUnitCounts(20, 100);
    cell->setDownloadProgress(first);
    advance(0.1);
    EXPECT_FLOAT_EQ(float(ring.value()), 0.2f) << "the share now";
    // The second object has no counts yet, so the ring falls back to 0. It must stay there when
    // the first moves to 0.9, or a reused row would show another episode's download.
    cell->setDownloadProgress(second);
    advance(0.1);
    first->setUnitCounts(90, 100);
    advance(0.1);
    EXPECT_FLOAT_EQ(float(ring.value()), 0.0f) << "the first no longer moves the ring";
    // A value set on a worker thread reaches the ring on the main loop.
    std::thread([second] { second->setUnitCounts(50, 100); }).join();
    EXPECT_FLOAT_EQ(float(ring.value()), 0.0f) << "not yet: from the main loop";
    advance(0.1);
    EXPECT_FLOAT_EQ(float(ring.value()), 0.5f);
    // None ends the following.
    cell->setDownloadProgress(nullptr);
    // The ring keeps its last value, 0.5: ending the following does not reset it, and 0.7 no
    // longer arrives.
    second->setUnitCounts(70, 100);
    advance(0.1);
    EXPECT_FLOAT_EQ(float(ring.value()), 0.5f);
    EXPECT_FALSE(cell->isFollowingProgress());

    // A cancel shrinks the ring away and shows the arrow; reuse hides the button.
    cell->updateStatusToDownloadButton(false);
    cell->downloadCanceled();
    // Long enough for the shrinking to finish; the alpha is read at its end.
    advance(1);
    EXPECT_EQ(ring.alpha(), 0.0);
    EXPECT_EQ(buttonImage(*cell), gfx::Image::named(Cell::kDownloadImage));
    cell->prepareForReuse();
    EXPECT_TRUE(cell->downloadButton()->isHidden());
}

}  // namespace
}  // namespace radio
