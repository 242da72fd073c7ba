/*
 * Runs the Discover page inside the app's root controller against a content service and checks how
 * answers change its rows, when error panels show, how a row's lookup is fetched, what a tile tap
 * plays and what gets recorded. The base fixture waits until the page and its lookups are at rest;
 * each test then lays faults on service paths to shape the answers that follow. A fault has to be
 * laid before the request it is meant for. runUntil waits for answers, while advance steps through
 * the delays. The play fixture adds one plug per case and sends the same tap down each road.
 */
#include "Classes/Pages/Discover/DiscoverEpisodeCollectionViewCell.h"
#include "Classes/Pages/Discover/DiscoverSectionTableViewCell.h"
#include "Classes/Pages/Discover/DiscoverSeriesCollectionViewCell.h"
#include "Classes/Pages/Discover/DiscoverViewController.h"
#include "Classes/Pages/Discover/ErrorView.h"
#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "core/Discover.h"
#include "core/DiscoverSectionLookup.h"
#include "core/PodcastDO.h"
#include "core/PodcastEpisodesDO.h"
#include "core/SeriesDO.h"
#include "downloads/DownloadManager.h"
#include "downloads/OfflineMediaObject.h"
#include "pages/live/FrontPageViewController.h"
#include "playback/PodcastPlaybackObject.h"
#include "services/HistoryManager.h"
#include "shell/RadioNavigationController.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxLoader.h"

#include "playback/PlaybackFixture.h"

#include "base/Bundle.h"
#include "base/JsonDecoder.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/TableView.h"

#include <algorithm>
#include <string>

namespace radio {
namespace {

// The fault texts in the tests spell these paths out again inside their JSON, so a path changed
// here has to be changed there as well.
constexpr const char* kDiscoverPath = "/radio/pages/discover";
constexpr const char* kRecommendedPath = "/radio/pages/discover/sections/anbefalt";

// The front page's own Discover page on the content service, with the
// root controller on a window.
class DiscoverPageTest : public test::PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        // The Discover page is the third of the front page's pages, so all three have to exist
        // before index 2 is read below.
        ASSERT_TRUE(runUntil([&] {
            auto front = RootViewController::shared()->currentFrontPageViewController();
            return front && front->pages().size() == 3;
        }));
        page = std::dynamic_pointer_cast<DiscoverViewController>(
            RootViewController::shared()->currentFrontPageViewController()->pages()[2]);
        ASSERT_TRUE(page);
        // Having the sections is not enough: the tests ask the table for its cells, so at least
        // one row has to be on the screen too.
        ASSERT_TRUE(runUntil([&] { return page->sections() && !page->tableView()->visibleCells().empty(); }));
        // The shown rows' own lookups finish first: one still on its way
        // would meet the faults a test lays for the same path.
        ASSERT_TRUE(runUntil([&] {
            // A section without a lookup counts as settled; one with a lookup has to be done
            // fetching.
            return std::none_of(page->sections()->begin(), page->sections()->end(),
                                [](const auto& s) { return s.lookup() && s.lookup()->isFetchingData(); });
        }));
    }
    void TearDown() override {
        // Let go before the base fixture tears down, so that this pointer does not keep the page
        // alive beyond it.
        page.reset();
        PlaybackFixture::TearDown();
    }

    // Null when the row is not on the screen, which is why callers check it. After a scroll the
    // same index can be served by another cell, so the tests ask again instead of keeping the old
    // pointer.
    std::shared_ptr<DiscoverSectionTableViewCell> row(long index) {
        return std::dynamic_pointer_cast<DiscoverSectionTableViewCell>(
            page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
    }
    // The plugs of the first section, as the service sends them.
    Discover answer() {
        // Asks the service anew and does not look at the page's own sections, so a fault still
        // lying on the path would shape this answer too.
        auto decoded = base::JsonDecoder::decode<Discover>(endpoint(kDiscoverPath).json);
        EXPECT_TRUE(decoded.ok());
        return decoded.value();
    }
    // Needs the first known section to be of the included kind; a lookup section carries no plugs
    // in the page's answer.
    std::vector<DiscoverPlug> firstPlugs() { return answer().knownSections().front().included()->knownPlugs(); }
    // Requests that reached the path since `countRequests` was called.
    void countRequests(const std::string& path) {
        // The fault serves as a counter: it lets 1000 requests pass before it would fail one, and
        // the service lowers "after" with each that passes.
        layFault(R"({"path": ")" + path + R"(", "status": 500, "after": 1000})");
    }
    // With "after" down to 997 the result is 3. A result of -1 means that no fault is listed for
    // the path, which keeps it apart from a counter that has seen no request.
    long requestsCounted(const std::string& path) {
        const auto listed = get("/control/faults").json;
        const auto faults = listed["faults"];
        for (std::size_t i = 0; i < faults.size(); ++i)
            if (faults[i]["path"].stringValue() == path) return 1000 - faults[i]["after"].integer().value_or(0);
        return -1;
    }
    // Removes the faults of all paths and waits for the service's reply, so that a request sent
    // afterwards cannot meet an old one.
    void clearFaults() {
        net::HttpRequest request(service->url("/control/faults"));
        request.method = "DELETE";
        bool done = false;
        net::HttpClient::shared()->send(request, [&](const net::HttpResult&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
    }
    // How many more requests the path's fault will still meet; 0 also when no fault is listed for
    // it.
    long faultTimesLeft(const std::string& path) {
        const auto listed = get("/control/faults").json;
        const auto faults = listed["faults"];
        for (std::size_t i = 0; i < faults.size(); ++i)
            if (faults[i]["path"].stringValue() == path) return faults[i]["times"].integer().value_or(0);
        return 0;
    }
    // hasErrorView comes first, so that errorView is called only when there is a panel. Shown
    // means attached to a view and not hidden.
    bool panelShown() { return page->hasErrorView() && page->errorView()->superview() && !page->errorView()->isHidden(); }
    // Counts direct subviews only; a loader inside a cell is not included.
    long loaders(ui::View& view) {
        return long(std::count_if(view.subviews().begin(), view.subviews().end(),
                                  [](const auto& v) { return v->isKindOf(YoxLoader::viewClass()); }));
    }
    // Scrolls the table so that the first row leaves the screen, then back.
    void scrollAwayAndBack() {
        // Each offset is followed by a layout, because the table gives up and fetches cells while
        // laying out; without the first one the two offsets would cancel out and no row would
        // leave.
        auto& table = *page->tableView();
        table.setContentOffset({0, 2000});
        table.layoutIfNeeded();
        table.setContentOffset({0, 0});
        table.layoutIfNeeded();
    }

    std::shared_ptr<DiscoverViewController> page;
};

// The steps share one page and build on each other: five sections stay through the repeated and
// the unusable answer, become two with the different one, and are five again after the try-again.
TEST_F(DiscoverPageTest, TheAnswerDecidesWhetherTheRowsStayChangeOrTheErrorPanelShows) {
    ASSERT_EQ(page->sections()->size(), 5u) << "the unknown section is left out";
    // An offset of -20 is that of a strip nobody has scrolled, and there is one entry for each
    // section.
    EXPECT_EQ(page->offsets(), std::vector<double>(5, -20.0));

    // A strip scrolled by the listener comes back where it was left.
    auto first = row(0);
    ASSERT_TRUE(first);
    first->collectionView()->setContentOffset({200, 0});
    scrollAwayAndBack();
    // The page holds the offset, not the cell, so whichever cell serves the row on its return can
    // be put back at 200.
    EXPECT_EQ(page->offsets()[0], 200);
    EXPECT_EQ(row(0)->collectionView()->contentOffset().x, 200);

    // The same answer again: nothing is reloaded, and the lookup that was
    // asked before asks again.
    const auto shown = *page->sections();
    countRequests(kRecommendedPath);
    page->updateContent();
    // The lookup's request shows that the repeated answer has been handled. Without this wait the
    // checks below would pass simply because nothing had happened yet.
    ASSERT_TRUE(runUntil([&] { return requestsCounted(kRecommendedPath) == 1; }));
    EXPECT_EQ(page->offsets()[0], 200);
    EXPECT_EQ(page->sections()->front().included(), shown.front().included());
    EXPECT_EQ(page->sections()->at(1).lookup(), shown.at(1).lookup()) << "the same lookup, not a new one";
    // The counting fault would stay for its 1000 requests, so it is removed by hand; the other
    // faults here end after one.
    clearFaults();

    // An answer of unknown sections only: the panel over the rows as they were.
    layFault(R"({"path": "/radio/pages/discover", "body": "{\"sections\": [{\"type\": \"unknown\"}]}", "times": 1})");
    page->updateContent();
    ASSERT_TRUE(runUntil([&] { return panelShown(); }));
    EXPECT_EQ(page->sections()->size(), 5u);
    EXPECT_EQ(page->errorView()->messageLabel()->text(),
              base::Bundle::main()->localizedString("discovercontroller.errormessage"));
    // With a start position of 0, rfind can match only at the very beginning, so this says that
    // the header starts with the face and a space.
    EXPECT_EQ(page->errorView()->headerLabel()->text().rfind("\U0001F926\u200D\u2640\uFE0F ", 0), 0u);

    // A different answer: new rows, each at its leftmost position.
    const std::string two =
        R"({"sections": [{"type": "included", "included": {"title": "A", "plugs": []}},)"
        R"( {"type": "included", "included": {"title": "B", "plugs": []}}]})";
    std::string escaped;
    // The answer travels as a string inside the fault's own JSON, so each quote gets a backslash:
    // "title" becomes \"title\". The text holds no backslashes or line breaks, so quotes are all
    // that needs escaping.
    for (char ch : two) escaped += ch == '"' ? std::string("\\\"") : std::string(1, ch);
    layFault(R"({"path": "/radio/pages/discover", "body": ")" + escaped + R"(", "times": 1})");
    page->updateContent();
    // Checked right after the call, before the answer can be handled: the start of the fetch hides
    // the panel, not its success.
    EXPECT_FALSE(panelShown()) << "a fetch hides the panel";
    ASSERT_TRUE(runUntil([&] { return page->sections()->size() == 2; }));
    EXPECT_EQ(page->offsets(), std::vector<double>(2, -20.0));
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(row(0)->titleLabel()->text(), "A");

    // A failed request: the panel, whose try-again fetches again.
    layFault(R"({"path": "/radio/pages/discover", "status": 503, "times": 1})");
    page->updateContent();
    ASSERT_TRUE(runUntil([&] { return panelShown(); }));
    EXPECT_EQ(page->errorView()->frame().width(), 300);
    EXPECT_EQ(page->errorView()->frame().height(), 300);
    // The 503 was laid for one request only, so this second one gets the service's own five
    // sections.
    page->errorView()->tryAgain();
    EXPECT_FALSE(panelShown());
    ASSERT_TRUE(runUntil([&] { return page->sections()->size() == 5; }));
}

TEST_F(DiscoverPageTest, OneLoaderPerFetchAndOnlyTheLatestAnswerCounts) {
    // The first answer is slow and would fail the page; the second comes first.
    layFault(R"({"path": "/radio/pages/discover", "delay": 1, "body": "{\"sections\": []}", "times": 1})");
    // This request takes the one fault, so its answer is held for a second and carries no
    // sections, which on its own would bring up the panel.
    page->fetchData();
    // The first request reaches the service, and its fault, first.
    runUntil([] { return false; }, 0.3);
    // Meets no fault any more and is answered while the first request is still held back.
    page->fetchData();
    // Two requests are under way at this moment, yet the table carries a single loader.
    EXPECT_EQ(loaders(*page->tableView()), 1);
    // A condition that is never true turns runUntil into a plain wait. Together with the 0.3 s
    // before, 1.8 s have passed, so the answer delayed by 1 s has come in.
    runUntil([] { return false; }, 1.5);
    EXPECT_FALSE(panelShown()) << "the older answer is dropped";
    EXPECT_EQ(page->sections()->size(), 5u);
    // The loader is given time to leave before its absence is checked.
    advance(2);
    EXPECT_EQ(loaders(*page->tableView()), 0);
}

TEST_F(DiscoverPageTest, ARowWhoseSectionFailsShowsAPanelWhoseTryAgainAsksAgain) {
    // The raw literal keeps its backslashes, so the text is already escaped for its place inside
    // the fault's JSON string.
    const std::string body = R"({\"sections\": [{\"type\": \"lookup\", \"lookup\": {\"title\": \"Anbefalt for deg\", )"
                             R"(\"_links\": {\"self\": \"/radio/pages/discover/sections/anbefalt\"}}}]})";
    layFault(R"({"path": "/radio/pages/discover", "body": ")" + body + R"(", "times": 1})");
    // Fails the section's first request only; the one sent by the try-again gets the service's
    // real plugs.
    layFault(R"({"path": "/radio/pages/discover/sections/anbefalt", "status": 500, "times": 1})");
    page->updateContent();
    ASSERT_TRUE(runUntil([&] { return page->sections()->size() == 1; }));
    // Laying out makes the cell for the new section, without which row(0) could be null.
    page->tableView()->layoutIfNeeded();
    auto lookupRow = row(0);
    ASSERT_TRUE(lookupRow);
    ASSERT_TRUE(runUntil([&] { return lookupRow->errorView() && lookupRow->errorView()->superview(); }));
    auto panel = std::dynamic_pointer_cast<ErrorView>(lookupRow->errorView());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->tryAgainButton()->titleForState(ui::ControlState::Normal),
              std::optional<std::string>(base::Bundle::main()->localizedString("discovercontroller.tryagainbutton")));
    panel->tryAgain();
    // The panel goes as soon as the button is pressed, before the new answer is there.
    EXPECT_FALSE(panel->superview());
    // The looked-up section's title comes in capitals with its plugs.
    ASSERT_TRUE(runUntil([&] { return lookupRow->titleLabel()->text() == "ANBEFALT FOR DEG"; }));
    EXPECT_FALSE(lookupRow->plugs().empty());
}

TEST_F(DiscoverPageTest, ARowReusedWhileItsLookupLoadsAsksNoSecondTime) {
    // A slow fault for two requests: still listed with one left, only one came.
    layFault(R"({"path": "/radio/pages/discover/sections/anbefalt", "delay": 3, "times": 2})");
    const std::string body = R"({\"sections\": [{\"type\": \"lookup\", \"lookup\": {\"title\": \"Anbefalt for deg\", )"
                             R"(\"_links\": {\"self\": \"/radio/pages/discover/sections/anbefalt\"}}},)"
                             R"( {\"type\": \"included\", \"included\": {\"title\": \"B\", \"plugs\": []}},)"
                             R"( {\"type\": \"included\", \"included\": {\"title\": \"C\", \"plugs\": []}},)"
                             R"( {\"type\": \"included\", \"included\": {\"title\": \"D\", \"plugs\": []}}]})";
    layFault(R"({"path": "/radio/pages/discover", "body": ")" + body + R"(", "times": 1})");
    page->updateContent();
    ASSERT_TRUE(runUntil([&] { return page->sections()->size() == 4; }));
    page->tableView()->layoutIfNeeded();
    const auto lookup = page->sections()->front().lookup();
    // The rest of the test means something only while the first request is still held by the 3 s
    // delay.
    ASSERT_TRUE(lookup->isFetchingData());
    auto first = row(0);
    ASSERT_TRUE(first && first->dataDisposable());
    // Copied because the row takes a new subscription when it is used again; the copy lets the old
    // one be asked afterwards.
    const auto subscription = *first->dataDisposable();

    scrollAwayAndBack();
    EXPECT_TRUE(subscription.isDisposed()) << "the reused row stopped listening";
    EXPECT_TRUE(lookup->isFetchingData()) << "still the first request";
    EXPECT_EQ(faultTimesLeft("/radio/pages/discover/sections/anbefalt"), 1) << "no second request";
    auto again = row(0);
    ASSERT_TRUE(again);
    // The row that came back listens to the same running lookup through a live subscription of its
    // own, so the one answer still reaches it.
    EXPECT_TRUE(again->dataDisposable() && !again->dataDisposable()->isDisposed());
    // The limit of 10 s leaves ample room for the 3 s delay.
    ASSERT_TRUE(runUntil([&] { return again->titleLabel()->text() == "ANBEFALT FOR DEG"; }, 10));
    EXPECT_FALSE(again->plugs().empty());
}

// What a tap on an episode or podcast-episode tile plays, by its road: the
// player's own item pauses and resumes; a downloaded one plays its file
// under the cover 0.7 s later, also while casting; while casting a streamed
// one plays at once; otherwise the cover comes and it plays 0.7 s later.
enum class Road { plain, casting, downloaded, downloadedWhileCasting, current };
// One case of the tap test. The name ends up in the test's name, so it has to be unique and made
// of letters, digits or underscores.
struct PlayCase {
    const char* name;
    bool podcast;
    Road road;
};

// Picks a plug of the wanted kind from the service's first section and offers the steps a case is
// made of: download it, play it beforehand, tap it, and ask what the player holds.
class DiscoverPlayTest : public DiscoverPageTest, public ::testing::WithParamInterface<PlayCase> {
protected:
    void SetUp() override {
        DiscoverPageTest::SetUp();
        container->updatePlayProgress();
        container->setStartPlaying(true);
        const auto plugs = firstPlugs();
        const auto kind = GetParam().podcast ? DiscoverPlugType::podcastEpisode : DiscoverPlugType::episode;
        // A download needs an episode the service lets one download.
        const bool downloads = GetParam().road == Road::downloaded || GetParam().road == Road::downloadedWhileCasting;
        // Takes the first plug of the kind. For the download roads an episode also needs a
        // programme with at least one entry in "downloadables"; a podcast episode is taken without
        // that question.
        const auto it = std::find_if(plugs.begin(), plugs.end(), [&](const auto& p) {
            if (p.type() != kind) return false;
            if (!downloads || GetParam().podcast) return true;
            const auto programme = DiscoverSectionTableViewCell::playableIdForPlug(p);
            return programme && endpoint("/mediaelement/" + *programme).json["downloadables"].size() > 0;
        });
        ASSERT_NE(it, plugs.end());
        plug = *it;
        // Positions are counted from 1, as the recorded events have them: the plug at index 0 is
        // at position 1.
        position = long(it - plugs.begin()) + 1;
        ASSERT_TRUE(DiscoverSectionTableViewCell::playableIdForPlug(*plug));
        id = *DiscoverSectionTableViewCell::playableIdForPlug(*plug);
    }
    // Calls the handler a tile's tap ends in, on row 0, since that is the section the plug was
    // taken from.
    void play() {
        auto first = row(0);
        ASSERT_TRUE(first && first->onPlayItem());
        first->onPlayItem()(*plug, position);
    }
    void download() {
        auto& store = DownloadManager::shared();
        if (GetParam().podcast) {
            auto decoded = base::JsonDecoder::decode<PodcastDO>(endpoint(*plug->links().podcastLink()).json);
            ASSERT_TRUE(decoded.ok());
            const auto& episodes = decoded.value().episodes()->episodes();
            ASSERT_TRUE(episodes);
            // The store wants the podcast's own episode object, so it is looked up in the
            // podcast's list by the id the plug gives.
            const auto e = std::find_if(episodes->begin(), episodes->end(), [&](const auto& x) { return x.elementId() == id; });
            ASSERT_NE(e, episodes->end());
            store->downloadWithPodcast(decoded.value(), *e, nullptr, [](const auto&) {}, [] {});
        } else {
            auto series = SeriesDO::createFromDictionary(endpoint("/series/" + *plug->seriesOrPodcastId()).json);
            auto element = MediaElementDO::createFromDictionary(endpoint("/mediaelement/" + id).json);
            store->downloadWithSeries(series, element, nullptr, [](const auto&) {}, [] {});
        }
        // The callbacks handed over above are empty; the end of the download is seen by asking the
        // store for its status, for up to 30 s.
        ASSERT_TRUE(runUntil([&] { return store->downloadStatusEnumWithProgramId(id) == DownloadStatus::Downloaded; }, 30));
    }
    // A programme has the same id streamed or from its file, so the id alone is not enough and
    // there must be no offline object as well.
    bool playsStreamed() const {
        if (GetParam().podcast) return container->podcast() && container->podcast()->podcastEpisodeId() == id;
        return container->currentProgramId() == std::optional<std::string>(id) && !container->offlineMediaObject();
    }
    bool playsItsFile() const {
        const auto& item = container->offlineMediaObject();
        return item && item->id() == std::optional<std::string>(id);
    }
    // Starts the item through the player itself, so that the tap that follows finds it already
    // current. A programme's media address is known only from its answer, hence the extra wait
    // before the item can be waited for.
    void playItFirst() {
        if (GetParam().podcast) {
            const auto& e = *plug->podcastEpisode();
            container->playPodcast(PodcastPlaybackObject::initWithPodcastId(
                id, *plug->links().audioDownloadLink(), *e.titles()->title(), e.imageUrlString()));
            ASSERT_TRUE(waitForItem(*plug->links().audioDownloadLink()));
        } else {
            container->playProgramById(id, 0, false);
            ASSERT_TRUE(waitForAnswer(id));
            ASSERT_TRUE(facade->currentMediaElementDO());
            ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
        }
        advance(1.1);
        ASSERT_TRUE(localPlays());
    }
    static std::shared_ptr<ui::View> cover() { return RootViewController::shared()->fullScreenCover(); }
    // Waits until the programme request of an episode plug is answered.
    void waitForTheProgramme() {
        // A podcast episode's tap needs no such request, so only programmes wait the half second.
        if (!GetParam().podcast) runUntil([] { return false; }, 0.5);
    }

    std::optional<DiscoverPlug> plug;
    long position = 0;
    std::string id;
};

// Names each case by its own word in place of a running number, as in
// ATileTapPlaysItsItemByItsRoad/EpisodePlain.
std::string playCaseName(const ::testing::TestParamInfo<PlayCase>& info) { return info.param.name; }

TEST_P(DiscoverPlayTest, ATileTapPlaysItsItemByItsRoad) {
    const Road road = GetParam().road;
    if (road == Road::downloaded || road == Road::downloadedWhileCasting) download();
    if (road == Road::casting || road == Road::downloadedWhileCasting) connectCast();
    if (road == Road::current) playItFirst();
    // Taken after the preparations, so that a cover or event coming from them is not put down to
    // the tap.
    const auto coverBefore = cover();
    const auto eventsBefore = events().size();
    play();
    waitForTheProgramme();
    switch (road) {
    case Road::current:
        advance(0.1);
        EXPECT_FALSE(localPlays()) << "paused";
        // The second tap on the same plug finds the item paused and resumes it; this also makes
        // two recorded events for a programme.
        play();
        waitForTheProgramme();
        advance(1.1);
        EXPECT_TRUE(localPlays()) << "and resumed";
        break;
    case Road::casting:
        EXPECT_EQ(cover(), coverBefore) << "no cover";
        EXPECT_TRUE(playsStreamed()) << "at once";
        break;
    case Road::downloaded:
    case Road::downloadedWhileCasting:
        EXPECT_NE(cover(), coverBefore);
        // 0.69 s stops just short of the 0.7 s delay, and another 0.02 s makes 0.71 s, just past
        // it. The two checks together pin the delay from both sides.
        advance(0.69);
        EXPECT_FALSE(playsItsFile());
        advance(0.02);
        EXPECT_TRUE(playsItsFile());
        break;
    case Road::plain:
        EXPECT_NE(cover(), coverBefore);
        advance(0.69);
        EXPECT_FALSE(playsStreamed());
        advance(0.02);
        EXPECT_TRUE(playsStreamed());
        break;
    }
    // The player holds the tile's own id: its indicator and ring follow it.
    if (road != Road::current) {
        EXPECT_EQ(facade->currentProgramId(), std::optional<std::string>(id));
    }
    // A programme's play is recorded with its id and the section; a podcast episode's is not.
    const auto sent = events();
    // Leaves out what was recorded before the tap.
    const std::vector<std::string> after(sent.begin() + long(eventsBefore), sent.end());
    const std::string expected = "Discover/Program-select/" + id + ";Nytt denne uka/" + std::to_string(position);
    // The current road taps twice and so expects two records, the other programme roads one. For
    // the first tile the expected text ends in "Nytt denne uka/1".
    EXPECT_EQ(count(after, expected), GetParam().podcast ? 0u : (road == Road::current ? 2u : 1u)) << expected;
}

// Each case runs as a test of its own with a fresh SetUp, so a download or cast connection is made
// anew for each case that needs it.
INSTANTIATE_TEST_SUITE_P(
    Roads, DiscoverPlayTest,
    ::testing::Values(PlayCase{"EpisodePlain", false, Road::plain}, PlayCase{"EpisodeCasting", false, Road::casting},
                      PlayCase{"EpisodeDownloaded", false, Road::downloaded},
                      PlayCase{"EpisodeDownloadedWhileCasting", false, Road::downloadedWhileCasting},
                      PlayCase{"EpisodeCurrent", false, Road::current},
                      PlayCase{"PodcastEpisodePlain", true, Road::plain},
                      PlayCase{"PodcastEpisodeCasting", true, Road::casting},
                      PlayCase{"PodcastEpisodeDownloaded", true, Road::downloaded},
                      PlayCase{"PodcastEpisodeCurrent", true, Road::current}),
    playCaseName);

TEST_F(DiscoverPageTest, AnOpenRequestRecordsItsTitleAndPushesTheSeriesOrPodcastPage) {
    auto first = row(0);
    ASSERT_TRUE(first);
    auto& nav = *RootViewController::shared()->navigationController();
    const auto depth = nav.viewControllers().size();
    const auto before = events().size();
    // The 4 and the title come back in the recorded event below; the last argument says whether
    // the id is a podcast's.
    first->onOpenSeriesOrPodcast()("kveldsbordet", std::nullopt, std::nullopt, 4, std::string("Kveldsbordet"), false);
    // 0.19 s is just before the push and the next 0.02 s takes the clock past 0.2 s.
    advance(0.19);
    EXPECT_EQ(nav.viewControllers().size(), depth) << "0.2 s later";
    advance(0.02);
    ASSERT_EQ(nav.viewControllers().size(), depth + 1);
    auto series = std::dynamic_pointer_cast<SeriesPageViewController>(nav.viewControllers().back());
    ASSERT_TRUE(series);
    EXPECT_EQ(series->seriesId(), "kveldsbordet");
    auto sent = events();
    // Compares the whole list of new events, so a second record of any kind would fail here too.
    EXPECT_EQ(std::vector<std::string>(sent.begin() + long(before), sent.end()),
              (std::vector<std::string>{"Discover/Series-select/Kveldsbordet;Nytt denne uka/4"}));

    // Without a title: the page opens and nothing is recorded. A podcast
    // opens on the podcast behind its link.
    const auto plugs = firstPlugs();
    const auto podcast = std::find_if(plugs.begin(), plugs.end(), [](const auto& p) { return p.type() == DiscoverPlugType::podcast; });
    ASSERT_NE(podcast, plugs.end());
    first->onOpenSeriesOrPodcast()(*podcast->seriesOrPodcastId(), std::nullopt, std::nullopt, 6, std::nullopt, true);
    advance(0.21);
    // The podcast behind the link may arrive after the delay has passed, so its page is waited
    // for, whereas the series page was there at once.
    ASSERT_TRUE(runUntil([&] { return nav.viewControllers().size() == depth + 2; }));
    auto podcastPage = std::dynamic_pointer_cast<SeriesPageViewController>(nav.viewControllers().back());
    ASSERT_TRUE(podcastPage && podcastPage->isPodcast());
    // The one extra event is the series' record from above; the podcast's opening added none.
    EXPECT_EQ(events().size(), before + 1);
}

// Every episode plug of the service's Discover page plays, and is followed,
// by the programme its episode link names; every podcast-episode plug by
// the id its podcast's episode list gives the same episode.
TEST_F(DiscoverPageTest, ThePlugsIdsAreTheIdsTheServiceGivesTheirEpisodes) {
    int episodes = 0, podcastEpisodes = 0;
    for (const auto& plug : firstPlugs()) {
        // Asked for each plug, but only the two playable kinds below have to give an id.
        const auto id = DiscoverSectionTableViewCell::playableIdForPlug(plug);
        if (plug.type() == DiscoverPlugType::episode) {
            ++episodes;
            ASSERT_TRUE(id);
            auto program = endpoint(*plug.links().episodeLink()).json;
            EXPECT_EQ(program["id"].stringValue(), *id);
            // An episode plug's item id is that of its series, so using it for playback would name
            // the wrong thing. A plug without one is compared with an empty text.
            EXPECT_NE(*id, plug.itemId().value_or("")) << "not the series id";
        } else if (plug.type() == DiscoverPlugType::podcastEpisode) {
            ++podcastEpisodes;
            ASSERT_TRUE(id);
            auto decoded = base::JsonDecoder::decode<PodcastDO>(endpoint(*plug.links().podcastLink()).json);
            ASSERT_TRUE(decoded.ok());
            const auto& list = decoded.value().episodes()->episodes();
            ASSERT_TRUE(list);
            EXPECT_TRUE(std::any_of(list->begin(), list->end(), [&](const auto& e) { return e.elementId() == *id; }))
                << *id;
        }
    }
    // Without these counts the test would also pass on an answer that has no plug of either kind.
    EXPECT_GT(episodes, 0);
    EXPECT_GT(podcastEpisodes, 0);
}

TEST_F(DiscoverPageTest, PullingThePageDownOnTheFrontPageShowsTheBarAndOtherScrollsHideIt) {
    auto& nav = *RootViewController::shared()->navigationController();
    // The bar is shown first, so that finding it hidden afterwards is the scroll's doing.
    nav.setNavigationBarHidden(false, false);
    auto& table = *page->tableView();
    // The scroll handler is called directly with no finger on the table, so there is no downward
    // pull for it to find.
    page->scrollViewDidScroll(table);
    EXPECT_TRUE(nav.isNavigationBarHidden()) << "a scroll without a downward pull";
    ui::Accessibility::setVoiceOverRunning(true);
    nav.setNavigationBarHidden(false, false);
    page->scrollViewDidScroll(table);
    EXPECT_FALSE(nav.isNavigationBarHidden()) << "not while VoiceOver runs";
    // The flag is shared by the whole process, so it is put back for the tests that run after this
    // one.
    ui::Accessibility::setVoiceOverRunning(false);
}

}  // namespace
}  // namespace radio
