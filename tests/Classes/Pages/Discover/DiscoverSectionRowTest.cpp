/*
 * Checks a discover section's row from its decoded JSON to the requests its tiles send. A fixture
 * puts the row in a 375-point-wide window, configures it with one section and records play and
 * open requests in two vectors. The tests ask the row for tiles by item index, cast them to the
 * expected cell class and call the tiles' callbacks directly, without touches. Item indexes count
 * the plugs left once the unknown kind is dropped, so item 0 is the episode and item 4 the empty
 * series.
 */
#include "Classes/Pages/Discover/DiscoverEpisodeCollectionViewCell.h"
#include "Classes/Pages/Discover/DiscoverSectionTableViewCell.h"
#include "Classes/Pages/Discover/DiscoverSeriesCollectionViewCell.h"
#include "Classes/Pages/Discover/EpisodeView.h"
#include "Classes/Pages/Discover/SeriesView.h"
#include "Classes/Pages/SeriesPage/PlayPauseIndicatorView.h"
#include "core/DiscoverSection.h"
#include "playback/PlayerInterface.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"

#include "base/JsonDecoder.h"
#include "rx/Disposable.h"
#include "support/RadioTest.h"
#include "ui/CollectionView.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <string>
#include <vector>

namespace radio {
namespace {

// A section of every kind of plug, one of a kind the application does not
// know first, as the service may send it.
const char* kSection = R"({"title": "Nytt denne uka", "plugs": [
  {"type": "campaign", "_links": {"series": "/s/ukjent"}},
  {"type": "episode", "episode": {"titles": {"title": "Ny i Norge"}, "image": {"webImages": []},
     "series": {"titles": {"title": "Dokumentartimen"}}},
   "_links": {"series": "/radio/catalog/series/dokumentartimen", "episode": "/programs/DOKU0012",
              "season": "/radio/catalog/series/dokumentartimen/seasons/2026-12/episodes"}},
  {"type": "series", "series": {"titles": {"title": "Bokhylla"}},
   "_links": {"series": "/radio/catalog/series/bokhylla"}},
  {"type": "podcastEpisode", "podcastEpisode": {"titles": {"title": "Lyd i mørket"}, "podcast": {"titles": {"title": "Lydlabben"}}},
   "_links": {"podcastEpisode": "/radio/catalog/podcast/lydlabben/episodes/lydlabben-7.mp3",
              "podcast": "/radio/catalog/podcast/lydlabben", "audioDownload": "http://x/lydlabben-7.mp3"}},
  {"type": "podcast", "podcast": {"titles": {"title": "Lydlabben"}},
   "_links": {"podcast": "/radio/catalog/podcast/lydlabben"}},
  {"type": "series", "_links": {}}
]})";

// One recorded open request, its members in the order of the callback's arguments. The recording
// lambda and the table of cases both fill it by position, and programId and seasonId share a type,
// so swapping those two members would still compile and mix up their values.
struct Open {
    std::string target;
    std::optional<std::string> programId;
    std::optional<std::string> seasonId;
    long position = -1;
    std::optional<std::string> title;
    bool isPodcast = false;
};

// GoogleTest makes a new instance for each test, so the recorded requests start empty every time.
class DiscoverSectionRowTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        test::registerBundleFonts();
        YoxAppearanceHelper::applyAppearance();
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, 375, 667));
        window = ui::Window::makeWithScreenBounds();
        window->makeKeyAndVisible();
        row = ui::View::make<DiscoverSectionTableViewCell>(gfx::Rect(0, 0, 375, 400));
        window->addSubview(row);
        // A failed decoding ends the set-up before the value is read, and GoogleTest then skips
        // the test's body. That is why the tests can dereference section without checking it.
        auto decoded = base::JsonDecoder::decodeJSON<DiscoverSection>(kSection);
        ASSERT_TRUE(decoded.ok());
        section = decoded.value();
        row->configure(*section);
        row->layoutIfNeeded();
        // Both handlers capture the fixture and are in place before a test calls tileAt. The plug
        // arrives with the position, so a request can be recorded by kind.
        row->setOnPlayItem([this](const DiscoverPlug& plug, long position) {
            plays.push_back({plug.type().value() == DiscoverPlugType::podcastEpisode ? "podcastEpisode" : "episode", position});
        });
        row->setOnOpenSeriesOrPodcast([this](const std::string& target, const std::optional<std::string>& programId,
                                             const std::optional<std::string>& seasonId, long position,
                                             const std::optional<std::string>& title, bool isPodcast) {
            opens.push_back({target, programId, seasonId, position, title, isPodcast});
        });
    }
    void TearDown() override {
        row.reset();
        window.reset();
        RadioTest::TearDown();
    }
    // Goes through the row's data source method and not the strip's visible cells. Item 4 starts
    // at 4 * 316 = 1264 points, far outside the 375-point width, yet a test can still get its
    // tile.
    std::shared_ptr<ui::CollectionViewCell> tileAt(long item) {
        return row->cellForItemAtIndexPath(*row->collectionView(), ui::IndexPath::forItem(item, 0));
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<DiscoverSectionTableViewCell> row;
    std::optional<DiscoverSection> section;
    std::vector<std::pair<std::string, long>> plays;
    std::vector<Open> opens;
};

TEST_F(DiscoverSectionRowTest, ShowsTheKnownPlugsUnderItsTitleInCapitals) {
    EXPECT_EQ(row->titleLabel()->text(), "NYTT DENNE UKA");
    EXPECT_EQ(row->titleLabel()->attributedText().attributesAt(0).kern, std::optional<double>(1.0));
    // Six plugs are decoded and the campaign is dropped, which leaves five. The last series plug
    // has neither content nor a link but still counts, because its kind is known.
    ASSERT_EQ(row->numberOfItemsInSection(), 5) << "the unknown plug is left out";
    EXPECT_EQ(row->collectionView()->numberOfItemsInSection(0), 5);
    const gfx::Size size = row->sizeForItemAtIndexPath(ui::IndexPath::forItem(0, 0));
    EXPECT_EQ(size.width, 300);
    EXPECT_EQ(size.height, 341);
    EXPECT_EQ(row->collectionView()->contentInset().left, 20);
    EXPECT_EQ(row->collectionView()->contentInset().right, 20);
    // The first tile's 300 points plus the gap of 16 give 316. The left inset of 20 is not part of
    // an item's frame.
    EXPECT_EQ(row->collectionView()->frameForItemAtIndexPath(ui::IndexPath::forItem(1, 0)).x(), 316) << "16 points apart";
}

// Which tile each kind gets, and what its taps send: the positions count
// the shown plugs only; play requests and the episode tiles' open requests
// are 1-based, the series and podcast tiles' open requests 0-based.
TEST_F(DiscoverSectionRowTest, EachKindOfTileSendsItsPositionAndArguments) {
    struct Case {
        long item;
        bool episodeTile;
        bool plays;
        Open open;
    };
    // Series links are cut to their last part, podcast links are sent whole. For item 0 the
    // programId is the series' name, not DOKU0012, the season is the part before "/episodes", and
    // the title is the series' own. For item 2 the programId is the link's file name without
    // ".mp3", and the title is the episode's.
    const Case cases[] = {
        {0, true, true, {"dokumentartimen", "dokumentartimen", "2026-12", 1, "Dokumentartimen", false}},
        {1, false, false, {"bokhylla", "bokhylla", std::nullopt, 1, "Bokhylla", false}},
        {2, true, true, {"/radio/catalog/podcast/lydlabben", "lydlabben-7", std::nullopt, 3, "Lyd i mørket", true}},
        {3, false, false, {"/radio/catalog/podcast/lydlabben", std::nullopt, std::nullopt, 3, "Lydlabben", true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // The vectors live as long as the test, so without clearing them the size checks below
        // would count the requests of earlier cases.
        plays.clear();
        opens.clear();
        auto tile = tileAt(c.item);
        ASSERT_TRUE(tile);
        if (c.episodeTile) {
            auto episode = std::dynamic_pointer_cast<DiscoverEpisodeCollectionViewCell>(tile);
            ASSERT_TRUE(episode);
            ASSERT_TRUE(episode->onPlay());
            episode->onPlay()();
            ASSERT_EQ(plays.size(), 1u);
            EXPECT_EQ(plays[0].second, c.item + 1);
            ASSERT_TRUE(episode->onOpenSeries());
            episode->onOpenSeries()();
        } else {
            auto series = std::dynamic_pointer_cast<DiscoverSeriesCollectionViewCell>(tile);
            ASSERT_TRUE(series);
            ASSERT_TRUE(series->onOpenSeries());
            series->onOpenSeries()();
            EXPECT_TRUE(plays.empty());
        }
        ASSERT_EQ(opens.size(), 1u);
        const Open& o = opens[0];
        EXPECT_EQ(o.target, c.open.target);
        EXPECT_EQ(o.programId, c.open.programId);
        EXPECT_EQ(o.seasonId, c.open.seasonId);
        // The position is worked out from the item: the podcast episode at item 2 sends 2 + 1 = 3,
        // and the podcast at item 3 sends 3 as it is.
        EXPECT_EQ(o.position, c.episodeTile ? c.item + 1 : c.item);
        EXPECT_EQ(o.title, c.open.title);
        EXPECT_EQ(o.isPodcast, c.open.isPodcast);
    }
    // A series plug without its series or a link: an unconfigured tile with no callback.
    auto bare = std::dynamic_pointer_cast<DiscoverSeriesCollectionViewCell>(tileAt(4));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->onOpenSeries());
    EXPECT_EQ(bare->seriesView()->titleLabel()->text(), "");
}

// The episode's indicator, its ring and the page's play all follow the
// episode's own programme (the one its episode link names), not the
// series the plug's item id names; a podcast episode's follow its own id.
TEST_F(DiscoverSectionRowTest, AnEpisodeTileFollowsItsOwnProgramme) {
    // Set before the tile is asked for, since the subscription is checked straight after the tile
    // is configured, with no signal from the player in between.
    PlayerInterface::shared()->setCurrentProgramId("DOKU0012");
    auto episode = std::dynamic_pointer_cast<DiscoverEpisodeCollectionViewCell>(tileAt(0));
    ASSERT_TRUE(episode);
    ASSERT_TRUE(episode->episode());
    EXPECT_EQ(episode->episode()->id(), std::optional<std::string>("DOKU0012"));
    EXPECT_TRUE(episode->playProgressDisposable()) << "the player holds it: the ring follows it";
    ASSERT_TRUE(episode->episodeView()->playPauseIndicatorView());
    EXPECT_EQ(episode->episodeView()->playPauseIndicatorView()->superview(), episode->episodeView().get());
    // The row's static lookup has to agree with the id the tile carries. Index 1 is a series,
    // which has nothing to play itself, so it yields no id.
    EXPECT_EQ(DiscoverSectionTableViewCell::playableIdForPlug(section->knownPlugs()[0]), std::optional<std::string>("DOKU0012"));
    EXPECT_EQ(DiscoverSectionTableViewCell::playableIdForPlug(section->knownPlugs()[2]), std::optional<std::string>("lydlabben-7"));
    EXPECT_EQ(DiscoverSectionTableViewCell::playableIdForPlug(section->knownPlugs()[1]), std::nullopt);

    // Reused, the indicator leaves the body and the ring stops following.
    episode->prepareForReuse();
    // The indicator itself is kept through reuse and only loses its superview, so it can still be
    // reached here.
    EXPECT_FALSE(episode->episodeView()->playPauseIndicatorView()->superview());
    EXPECT_FALSE(episode->playProgressDisposable());
}

TEST_F(DiscoverSectionRowTest, AReusedRowLetsGoOfItsLookupLoaderAndPanel) {
    bool disposed = false;
    // Stands in for a running lookup: the flag turns true only when the row disposes of it, which
    // tells a real cancellation from a reference that was merely cleared.
    row->setDataDisposable(rx::Disposable::create([&] { disposed = true; }));
    LoaderEnabled::addLoader(*row);
    auto panel = ui::View::make();
    // The panel is attached by hand and then registered, so a missing superview after reuse means
    // that the row itself detached it.
    row->addSubview(panel);
    row->setErrorView(panel);
    int opened = 0;
    row->setOnOpenSeriesOrPodcast([&](const std::string&, const std::optional<std::string>&,
                                      const std::optional<std::string>&, long, const std::optional<std::string>&,
                                      bool) { ++opened; });
    row->prepareForReuse();
    EXPECT_TRUE(disposed);
    EXPECT_FALSE(row->dataDisposable());
    EXPECT_FALSE(LoaderEnabled::getLoader(*row));
    EXPECT_FALSE(panel->superview());
    // Called without a check for emptiness: after reuse the row must hold a callback that can be
    // invoked and does nothing, where the tiles drop theirs altogether.
    row->onOpenSeriesOrPodcast()("x", std::nullopt, std::nullopt, 0, std::nullopt, false);
    EXPECT_EQ(opened, 0) << "the open callback does nothing until the page sets it again";
    // Reuse must not leave the row unusable: the same section fills the strip with five tiles
    // again.
    row->configure(*section);
    EXPECT_EQ(row->collectionView()->numberOfItemsInSection(0), 5);
}

}  // namespace
}  // namespace radio
