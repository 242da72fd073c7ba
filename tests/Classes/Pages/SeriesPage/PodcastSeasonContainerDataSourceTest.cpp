/*
 * Drives the podcast episode list against a test server and a table view, through paging, rows,
 * selection and downloads. A test builds a podcast with its first page embedded, wraps it with
 * makeList(), which records what the list reports, and lays it out with onTable(). Answers are
 * registered before the layout or call that asks for them, because laying out the load-more row
 * can itself start a request. A held answer keeps a request under way until releaseHeldAnswers(),
 * and answered(), runUntil() or advance() then carry the test to the result.
 */
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"

#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"
#include "Classes/Pages/SeriesPage/ExpandCollapseArrow.h"
#include "Classes/Pages/SeriesPage/LoadMoreTableViewCell.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorHelper.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorView.h"
#include "downloads/OfflineMediaObject.h"
#include "playback/PlayerInterface.h"
#include "services/HistoryManager.h"
#include "uikit/YoxLabel.h"

#include "PodcastListFixture.h"

#include "base/Bundle.h"
#include "base/FileSystem.h"
#include "support/PngBodies.h"
#include "ui/AnimationView.h"
#include "ui/ImageView.h"
#include "ui/ProgressRingView.h"

#include <string>
#include <vector>

namespace radio {
namespace {

using test::TestHttpServer;
using List = PodcastSeasonContainerDataSource;

class PodcastSeasonContainerDataSourceTest : public test::PodcastListFixture {
protected:
    std::shared_ptr<List> makeList(const PodcastDO& podcast) {
        auto list = List::init(podcast);
        list->setOnContentUpdated([this](List&) { ++appended; });
        list->setOnNeedsHeightUpdate([this](List&) { ++heightUpdates; });
        // A published list is kept as its size, an absent one as 0, so one comparison checks both
        // how often and how much was published.
        list->subjectForUpdatedData().subscribe([this](const std::optional<List::Episodes>& e) { published.push_back(e ? e->size() : 0); });
        return list;
    }
    std::shared_ptr<ui::TableView> onTable(const std::shared_ptr<List>& list) {
        auto table = tableFor(list, List::kPodcastCellReuseIdentifier);
        table->registerClass<LoadMoreTableViewCell>(List::kLoadMoreCellReuseIdentifier);
        std::weak_ptr<ui::TableView> weak = table;
        // This replaces the callback from makeList(), so it has to count as well. The empty pair
        // of beginUpdates() and endUpdates() makes the table ask for its heights again, which
        // contentSize() depends on. The table is held weakly so that the list's callback does not
        // own it.
        list->setOnNeedsHeightUpdate([this, weak](List&) {
            ++heightUpdates;
            if (auto t = weak.lock()) {
                t->beginUpdates();
                t->endUpdates();
            }
        });
        table->reloadData();
        table->layoutIfNeeded();
        return table;
    }
    // The table asks for the load-more row, as when it scrolls into view.
    static void askForLoadMore(List& list, ui::TableView& table) {
        // The load-more row follows the last episode, so its index is the number of episodes: row
        // 3 after three. The cell is dropped, since asking for it is what starts the fetch.
        list.cellForRowAtIndexPath(table, ui::IndexPath::forRow(long(list.currentData().size()), 0));
    }
    bool answered(List& list) {
        // True at once when nothing is being fetched: it says that the list is idle, not that a
        // request was made or went well, so the tests check requests and data separately.
        return runUntil([&] { return !list.isFetchingData(); });
    }

    int appended = 0;
    int heightUpdates = 0;
    std::vector<std::size_t> published;
};

// ---- Paging

TEST_F(PodcastSeasonContainerDataSourceTest, PagesAreFetchedOneAtATimeByTheLinkEachPageCarries) {
    // The first link is a full address, the later ones are bare paths; the APIKey checks below
    // depend on this difference.
    auto list = makeList(podcastOf(page({episode("e1", "En"), episode("e2", "To"), episode("e3", "Tre")}, link("/pod/page/2"))));
    EXPECT_EQ(list->currentData().size(), 3u);
    EXPECT_TRUE(published.empty()) << "the first page is the table's to read";
    EXPECT_FALSE(list->isFetchingData());
    // ready -> fetching: the load-more row comes into view (and is asked
    // for again while the request runs: still one request) -> ready
    servePage("/pod/page/2", page({episode("e4", "Fire"), episode("e5", "Fem")}, "/pod/page/3"), true);
    // The layout reaches row 3 and so sends the first request, whose held answer leaves the list
    // fetching while the row is asked for a second time.
    auto table = onTable(list);
    EXPECT_EQ(list->numberOfRowsInSection(*table, 0), 4) << "three episodes and the load-more row";
    EXPECT_EQ(list->heightForRowAtIndexPath(*table, ui::IndexPath::forRow(3, 0)), 1.0);
    EXPECT_TRUE(list->isFetchingData());
    askForLoadMore(*list, *table);
    server.releaseHeldAnswers();
    ASSERT_TRUE(answered(*list));
    EXPECT_EQ(requestsOf("/pod/page/2"), 1u);
    EXPECT_EQ(list->currentData().size(), 5u);
    EXPECT_EQ(published, std::vector<std::size_t>{5}) << "the whole list";
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(list->currentMoreDataLink(), std::optional<std::string>("/pod/page/3"));

    // A failure keeps the link: the next ask asks for the same page.
    server.answer("/pod/page/3", TestHttpServer::Answer::withStatus(503));
    askForLoadMore(*list, *table);
    ASSERT_TRUE(answered(*list));
    EXPECT_EQ(list->currentMoreDataLink(), std::optional<std::string>("/pod/page/3"));
    EXPECT_EQ(list->currentData().size(), 5u);
    // A page without episodes moves the link on.
    servePage("/pod/page/3", page({}, "/pod/page/4", false));
    askForLoadMore(*list, *table);
    ASSERT_TRUE(answered(*list));
    EXPECT_EQ(requestsOf("/pod/page/3"), 2u);
    EXPECT_EQ(server.requestsFor("/pod/page/3").back().param("APIKey"), std::optional<std::string>("list-key"))
        << "a path gets the service's address and key";
    EXPECT_EQ(server.requestsFor("/pod/page/2").back().param("APIKey"), std::nullopt) << "an address is asked as it is";
    EXPECT_EQ(list->currentData().size(), 5u);
    EXPECT_EQ(appended, 1);
    EXPECT_EQ(list->currentMoreDataLink(), std::optional<std::string>("/pod/page/4"));
    // The last page carries no link to a page before it: the end.
    servePage("/pod/page/4", page({episode("e6", "Seks")}, std::nullopt));
    askForLoadMore(*list, *table);
    ASSERT_TRUE(answered(*list));
    EXPECT_EQ(list->currentMoreDataLink(), std::nullopt);
    EXPECT_EQ(list->currentData().size(), 6u);
    askForLoadMore(*list, *table);
    EXPECT_FALSE(list->isFetchingData());
    EXPECT_EQ(requestsOf("/pod/page/4"), 1u);
    EXPECT_EQ(list->numberOfRowsInSection(*table, 0), 7) << "the hairline row stays";
    // True although no link is left, so the end of the paging is read from currentMoreDataLink()
    // and not from here.
    EXPECT_TRUE(list->hasNext());
}

TEST_F(PodcastSeasonContainerDataSourceTest, AnEmptyPodcastShowsNoRowsAndFetchesNothing) {
    // One podcast has a page with a link but no episodes, the other no embedded page at all. With
    // zero rows there is no load-more row either, so the layout never asks for the link.
    for (const base::Value& first : {page({}, link("/pod/page/2")), base::Value()}) {
        auto list = makeList(podcastOf(first));
        auto table = onTable(list);
        EXPECT_EQ(list->numberOfRowsInSection(*table, 0), 0);
        EXPECT_EQ(list->currentContentHeight(), 1.0);
        advance(1);
        EXPECT_EQ(requestsOf("/pod/page/2"), 0u);
    }
}

TEST_F(PodcastSeasonContainerDataSourceTest, TheContentHeightIsThatOfEveryRowTheTableLaysOut) {
    // The one without a title takes a row too.
    auto list = makeList(podcastOf(page({episode("e1", "En"), episode("e2", std::nullopt), episode("e3", "Tre")}, std::nullopt)));
    auto table = onTable(list);
    // 64 is the row without a title. The closing 1 is the load-more row, which counts even though
    // this podcast has no link to follow.
    const double expected = SeriesTableViewCell::heightWithTitle("En", false) + 64 +
                            SeriesTableViewCell::heightWithTitle("Tre", false) + 1;
    EXPECT_EQ(list->currentContentHeight(), expected);
    EXPECT_EQ(table->contentSize().height, expected);
    EXPECT_EQ(row(*table, 1)->titleLabel()->text(), "");
}

// ---- Rows

TEST_F(PodcastSeasonContainerDataSourceTest, ARowShowsItsEpisodeAndThePlayersEpisodeFollowsItsProgress) {
    server.answer("/e2.png", TestHttpServer::Answer::text(test::pngOf(30, 30, gfx::Pixel{0, 0, 255, 255}), "image/png"));
    // The second number is a percentage: 25 shows as 0.25 here, and 60 as 0.6 further down.
    HistoryManager::updatePlayedDuration(300, 25, "e1");
    auto list = makeList(podcastOf(page({episode("e1", "En", kPodcastImage), episode("e2", "To", server.url("/e2.png")),
                                         episode("e3", "Tre")},
                                        std::nullopt)));
    // Set before the layout, so that row 1 is made as the player's row and takes the shared
    // indicator, while row 0 gets none.
    PlayerInterface::shared()->setCurrentProgramId("e2");
    auto table = onTable(list);
    auto first = row(*table, 0);
    EXPECT_EQ(first->titleLabel()->text(), "En");
    EXPECT_EQ(first->descriptionLabel()->text(), "Episode e1");
    EXPECT_EQ(first->dateAndDurationLabel()->text(), "28min");
    EXPECT_FLOAT_EQ(first->playProgressView()->value(), 0.25);
    EXPECT_FALSE(first->playPauseIndicator());
    EXPECT_FALSE(first->seriesImageView()->image()) << "the podcast's own picture is not repeated";
    EXPECT_FALSE(first->downloadButton()->isHidden());
    EXPECT_FALSE(first->availableOffline());

    auto current = row(*table, 1);
    EXPECT_EQ(current->playPauseIndicator(), PlayPauseIndicatorHelper::shared()->sharedPlayPauseIndicatorWithSubscription());
    ASSERT_TRUE(runUntil([&] { return current->seriesImageView()->image() != nullptr; }));
    HistoryManager::updatePlayedDuration(600, 60, "e2");
    advance(1.1);
    EXPECT_NEAR(current->playProgressView()->value(), 0.6, 1e-6) << "the 1 s progress stream";
    EXPECT_EQ(PlayPauseIndicatorHelper::shared()->sharedPlayPauseIndicatorWithSubscription()->superview(), current.get());
    EXPECT_TRUE(current->playProgressDisposable());
}

TEST_F(PodcastSeasonContainerDataSourceTest, ARowReusedForAnotherEpisodeGetsNoPictureOfTheFormerOne) {
    TestHttpServer::Answer slow = TestHttpServer::Answer::text(test::pngOf(30, 30, gfx::Pixel{0, 0, 255, 255}), "image/png");
    // Holding the answer makes the reuse fall between the picture's request and its arrival.
    slow.held = true;
    server.answer("/e1.png", slow);
    auto list = makeList(podcastOf(page({episode("e1", "En", server.url("/e1.png"))}, std::nullopt)));
    auto table = onTable(list);
    auto cell = row(*table, 0);
    ASSERT_TRUE(cell->imageDisposable());
    // The same row shows another episode before the picture has come.
    cell->prepareForReuse();
    EXPECT_TRUE(cell->imageDisposable()->isDisposed());
    server.releaseHeldAnswers();
    // The condition never holds, so this just runs for its full time and gives a late picture the
    // chance to arrive.
    runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(cell->seriesImageView()->image());
}

TEST_F(PodcastSeasonContainerDataSourceTest, OneRowIsOpenAtATimeAndTheLoadMoreRowPlaysNothing) {
    base::Array episodes;
    for (int i = 0; i < 6; ++i) episodes.push_back(episode("e" + std::to_string(i), "Episode nummer " + std::to_string(i)));
    auto list = makeList(podcastOf(page(episodes, std::nullopt)));
    auto table = onTable(list);
    ASSERT_TRUE(tapView(*row(*table, 5)->expandCollapseArrow()));
    EXPECT_EQ(list->currentExpandedIndex(), std::optional<int>(5));
    // Read after row 5 has opened, so only the move to row 2 is counted: one row closes and
    // another opens, yet the heights are renewed once.
    const int before = heightUpdates;
    auto five = row(*table, 5);
    ASSERT_TRUE(ui::TouchDriver::tap(*row(*table, 2)->expandCollapseArrow()));
    EXPECT_FALSE(five->expanded());
    EXPECT_TRUE(five->expandCollapseArrow()->collapseAnimation()->isAnimationPlaying());
    EXPECT_EQ(list->currentExpandedIndex(), std::optional<int>(2));
    EXPECT_EQ(list->currentExpandedCellHeight(), row(*table, 2)->heightWhenExpanded());
    EXPECT_EQ(heightUpdates, before + 1) << "new heights once";
    advance(1);
    EXPECT_EQ(list->currentContentHeight(), table->contentSize().height);

    // Six episodes take rows 0 to 5, so row 6 is the load-more row.
    list->didSelectRowAtIndexPath(*table, ui::IndexPath::forRow(6, 0));
    advance(1);
    EXPECT_FALSE(RootViewController::shared()->fullScreenCover());
    EXPECT_FALSE(PlayerContainer::shared()->podcast());
}

TEST_F(PodcastSeasonContainerDataSourceTest, AnEpisodeWithoutAnAudioLinkOrATitlePlaysNothing) {
    base::Value noLink = episode("e2", "To");
    // Row 0 has audio but no title, row 1 a title but no audio, so each lacks just one of the two
    // things needed to play.
    noLink.remove("downloadables");
    auto list = makeList(podcastOf(page({episode("e1", std::nullopt), noLink}, std::nullopt)));
    auto table = onTable(list);
    EXPECT_TRUE(row(*table, 1)->downloadButton()->isHidden()) << "nothing to download";
    for (long r : {0L, 1L}) {
        list->didSelectRowAtIndexPath(*table, ui::IndexPath::forRow(r, 0));
        advance(1);
        EXPECT_FALSE(RootViewController::shared()->fullScreenCover()) << r;
        EXPECT_FALSE(PlayerContainer::shared()->podcast()) << r;
    }
    EXPECT_FALSE(alert()) << "and says nothing";
}

// ---- Downloads

TEST_F(PodcastSeasonContainerDataSourceTest, ARowDownloadsItsEpisodeWithoutACoverAndDeletesItAgain) {
    auto list = makeList(podcastOf(page({episode("e1", "En"), episode("e2", "To")}, std::nullopt)));
    auto table = onTable(list);
    EXPECT_FALSE(list->mainPodcastImage());
    // The row is opened first, because currentExpandedCellHeight() is compared with the cell's own
    // height after the download and again after the deletion.
    ASSERT_TRUE(tapView(*row(*table, 0)->expandCollapseArrow()));
    ASSERT_TRUE(tapView(*row(*table, 0)->downloadButton()));
    ASSERT_TRUE(runUntil(
        [&] { return store()->downloadStatusEnumWithProgramId("e1") == DownloadStatus::Downloaded; }, 20));
    advance(1);
    auto cell = row(*table, 0);
    EXPECT_TRUE(cell->availableOffline());
    EXPECT_EQ(cell->downloadButton()->currentState(), DownloadButtonState::downloadFinished);
    EXPECT_EQ(list->currentExpandedCellHeight(), cell->heightWhenExpanded());
    auto item = store()->getDownloadedProgramWithProgramId("e1");
    ASSERT_TRUE(item && item->podcast());
    EXPECT_FALSE(base::FileSystem::exists(*item->fullImagePath())) << "no cover yet";

    const int before = heightUpdates;
    // On a finished download the same button brings up an alert, whose confirming action deletes
    // the episode. The action is looked up by its localized title, so the test is not tied to one
    // language.
    ASSERT_TRUE(tapView(*cell->downloadButton()));
    ASSERT_TRUE(alert());
    ASSERT_TRUE(alert()->pressAction(base::Bundle::main()->localizedString("downloadmanager.confirmdelete")));
    advance(1);
    EXPECT_FALSE(store()->isDownloadedWithProgramId("e1"));
    EXPECT_FALSE(cell->availableOffline());
    EXPECT_EQ(list->currentExpandedCellHeight(), cell->heightWhenExpanded());
    EXPECT_EQ(heightUpdates, before + 1);
    EXPECT_EQ(cell->downloadButton()->currentState(), DownloadButtonState::notDownloaded);
    // Row 1 has its closed height, since the open height belongs to row 0 alone.
    EXPECT_EQ(list->heightForRowAtIndexPath(*table, ui::IndexPath::forRow(1, 0)), SeriesTableViewCell::heightWithTitle("To", false));
}

}  // namespace
}  // namespace radio
