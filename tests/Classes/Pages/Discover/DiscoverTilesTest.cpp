/*
 * Exercises the series and episode tiles on their own, without the row around them. Small JSON
 * builders are decoded into plugs, whose content is handed to a tile's configure, and the tests
 * then read labels, image, ring and callbacks back. Images come from a local test server, the
 * played share from HistoryManager and the current programme from the shared player. Many tests
 * call prepareForReuse between or after configurations, because a tile must carry nothing over
 * from one plug to the next.
 */
#include "Classes/Pages/Discover/DiscoverEpisodeCollectionViewCell.h"
#include "Classes/Pages/Discover/DiscoverSeriesCollectionViewCell.h"
#include "Classes/Pages/Discover/EpisodeView.h"
#include "Classes/Pages/Discover/GoToSeriesView.h"
#include "Classes/Pages/Discover/SeriesView.h"
#include "core/DiscoverPlug.h"
#include "playback/PlayerInterface.h"
#include "services/HistoryManager.h"
#include "uikit/LoaderEnabled.h"
#include "uikit/YoxAppearanceHelper.h"
#include "uikit/YoxLabel.h"
#include "uikit/YoxRipple.h"

#include "base/JsonDecoder.h"
#include "gfx/Image.h"
#include "support/PngBodies.h"
#include "support/RadioTest.h"
#include "support/TestHttpServer.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/ProgressRingView.h"
#include "ui/ScrollView.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

#include <string>

namespace radio {
namespace {

using test::TestHttpServer;

const std::string kShortTitle = "Kort";
// Has to wrap at the tile's width in the registered faces. A text that fitted on one line would
// give the same line counts as kShortTitle.
const std::string kLongTitle =
    "En tittel som er altfor lang til å stå på én linje i en flis på tre hundre punkter, så den bryter";

std::string titlesJSON(const std::string& title) {
    return R"({"title": ")" + title + R"(", "subtitle": "Om alt som skjedde i uka som gikk, fortalt av dem som var der, )"
           R"(med lange setninger nok til mange linjer i beskrivelsen av episoden"})";
}

// The address goes on the 960-wide entry, while the 300-wide one has the unusable "x". A tile that
// took the narrower image would never reach the test server. An empty address gives an empty list,
// the case without an image.
std::string imageJSON(const std::string& url) {
    return url.empty() ? R"({"webImages": []})"
                       : R"({"webImages": [{"uri": "x", "width": 300}, {"uri": ")" + url + R"(", "width": 960}]})";
}

DiscoverPlug plugFrom(const std::string& json) {
    auto decoded = base::JsonDecoder::decodeJSON<DiscoverPlug>(json);
    // ASSERT_TRUE needs a function that returns void, so this helper can only use EXPECT_TRUE. The
    // JSON is printed to show which plug failed.
    EXPECT_TRUE(decoded.ok()) << json;
    return decoded.value();
}

DiscoverPlug seriesPlug(const std::string& title, const std::string& imageUrl = "") {
    return plugFrom(R"({"type": "series", "series": {"titles": )" + titlesJSON(title) + R"(, "image": )" +
                    imageJSON(imageUrl) + R"(, "numberOfEpisodes": 12}, "_links": {"series": "/s/bokhylla"}})");
}

DiscoverPlug episodePlug(const std::string& title, const std::string& programId, const std::string& imageUrl = "") {
    return plugFrom(R"({"type": "episode", "episode": {"titles": )" + titlesJSON(title) + R"(, "image": )" +
                    imageJSON(imageUrl) + R"(, "series": {"titles": {"title": "Bokhylla"}}, "duration": "PT30M"},)"
                    R"( "_links": {"series": "/s/bokhylla", "episode": "/programs/)" + programId + R"("}})");
}

DiscoverEpisode episodeWithId(const std::string& title, const std::string& id, const std::string& imageUrl = "") {
    // The episode is copied before the temporary plug is destroyed. Its id is set by hand because
    // configure receives only the episode, so the programme named in the plug's link does not
    // reach the tile.
    auto episode = *episodePlug(title, id, imageUrl).episode();
    episode.setId(id);
    return episode;
}

// Tiles as the strip makes them, 300 x 341 points, on the key window of a
// 375-point phone with the edition's faces.
class DiscoverTilesTest : public test::RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        test::registerBundleFonts();
        YoxAppearanceHelper::applyAppearance();
        ui::Screen::main()->setBounds(gfx::Rect(0, 0, 375, 667));
        window = ui::Window::makeWithScreenBounds();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        RadioTest::TearDown();
    }
    // Each call moves the next tile down by 320 points: the first starts at 0, the second at 320
    // and ends at 661, within the window's 667. A third would start at 640 and lie mostly below
    // the edge, out of reach of taps.
    template <class T>
    std::shared_ptr<T> tile() {
        // One under the other, so that taps reach each.
        auto t = ui::View::make<T>(gfx::Rect(20, 320.0 * double(tiles++), 300, 341));
        window->addSubview(t);
        t->layoutIfNeeded();
        return t;
    }
    std::shared_ptr<ui::Window> window;
    // Counts the tiles made in the current test and so sets the next one's vertical place.
    int tiles = 0;
};

TEST_F(DiscoverTilesTest, ATwoLineTitleLeavesTheDescriptionOneLineLess) {
    struct Case {
        const std::string& title;
        int seriesLines;
        int episodeLines;
    };
    // The same tiles each time: a configuration sets the count again.
    auto series = tile<DiscoverSeriesCollectionViewCell>();
    auto episode = tile<DiscoverEpisodeCollectionViewCell>();
    // The third round returns to the short title to show that the count goes back up, from 3 to 4
    // and from 2 to 3, and is not just lowered once.
    for (const Case& c : {Case{kShortTitle, 4, 3}, Case{kLongTitle, 3, 2}, Case{kShortTitle, 4, 3}}) {
        SCOPED_TRACE(c.title);
        series->prepareForReuse();
        // The plug is a temporary that lives until configure returns, so the tile must not keep a
        // reference into it.
        series->configure(*seriesPlug(c.title).series());
        EXPECT_EQ(series->seriesView()->descriptionLabel()->numberOfLines(), c.seriesLines);
        // Made from the plug's numberOfEpisodes of 12. The episode's "30min" below comes from its
        // duration PT30M.
        EXPECT_EQ(series->seriesView()->subtitleLabel()->text(), "12 episoder");
        episode->prepareForReuse();
        episode->configure(episodeWithId(c.title, "p1"));
        EXPECT_EQ(episode->episodeView()->descriptionLabel()->numberOfLines(), c.episodeLines);
        EXPECT_EQ(episode->episodeView()->subtitleLabel()->text(), "30min");
        EXPECT_EQ(episode->goToSeriesView()->titleLabel()->text(), "Bokhylla");
    }
}

TEST_F(DiscoverTilesTest, APodcastTileHasAnEmptySubtitleAndTakesItsImageFromItsAddress) {
    TestHttpServer server;
    server.answer("/p.png", TestHttpServer::Answer::text(test::pngOf(64, 64, gfx::Pixel{20, 20, 200, 255}), "image/png"));
    auto podcast = plugFrom(R"({"type": "podcast", "podcast": {"titles": {"title": "Lydlabben"}, "imageUrl": ")" +
                            server.url("/p.png") + R"("}, "_links": {"podcast": "/radio/catalog/podcast/lydlabben"}})");
    auto t = tile<DiscoverSeriesCollectionViewCell>();
    t->configure(*podcast.podcast());
    EXPECT_EQ(t->seriesView()->subtitleLabel()->text(), "");
    // Checked before runUntil lets the download proceed, while the loader must still be there.
    EXPECT_TRUE(LoaderEnabled::getLoader(*t->seriesView()->imageView())) << "a loader while it loads";
    ASSERT_TRUE(runUntil([&] { return t->seriesView()->imageView()->image() != nullptr; }));
    EXPECT_FALSE(LoaderEnabled::getLoader(*t->seriesView()->imageView()));
}

TEST_F(DiscoverTilesTest, AnImageOfTheFormerPlugThatComesAfterReuseIsDropped) {
    TestHttpServer server;
    TestHttpServer::Answer slow = TestHttpServer::Answer::text(test::pngOf(32, 18, gfx::Pixel{10, 200, 10, 255}), "image/png");
    // The server keeps the answer back until releaseHeldAnswers, so both tiles are certain to be
    // reused while their downloads are still open.
    slow.held = true;
    server.answer("/slow.png", slow);
    server.answer("/broken.png", TestHttpServer::Answer::withStatus(500));

    auto series = tile<DiscoverSeriesCollectionViewCell>();
    auto episode = tile<DiscoverEpisodeCollectionViewCell>();
    series->configure(*seriesPlug(kShortTitle, server.url("/slow.png")).series());
    episode->configure(episodeWithId(kShortTitle, "p1", server.url("/slow.png")));
    // Both requests must have arrived before the reuse. Otherwise a download might be stopped
    // before it was sent, and the test would pass without a late image ever being on its way.
    ASSERT_TRUE(runUntil([&] { return server.requestCount() >= 2; }));
    series->prepareForReuse();
    episode->prepareForReuse();
    EXPECT_FALSE(LoaderEnabled::getLoader(*series->seriesView()->imageView())) << "the loader goes with the plug";
    EXPECT_FALSE(LoaderEnabled::getLoader(*episode->episodeView()->imageView()));
    server.releaseHeldAnswers();
    // The condition is never true, so this just waits half a second, giving a late image the time
    // to show up wrongly.
    runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(series->seriesView()->imageView()->image());
    EXPECT_FALSE(episode->episodeView()->imageView()->image());

    // A failed download leaves the stripes.
    episode->configure(episodeWithId(kShortTitle, "p1", server.url("/broken.png")));
    runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(episode->episodeView()->imageView()->image());
    // The stripes are a pattern colour behind the image, so they show whenever no image is set and
    // need no step of their own after a failure.
    ASSERT_TRUE(episode->episodeView()->imageView()->backgroundColor());
    EXPECT_TRUE(episode->episodeView()->imageView()->backgroundColor()->isPattern());
    // Without an image nothing loads.
    episode->prepareForReuse();
    episode->configure(episodeWithId(kShortTitle, "p1"));
    EXPECT_FALSE(LoaderEnabled::getLoader(*episode->episodeView()->imageView()));
    EXPECT_FALSE(episode->imageDisposable());
}

TEST_F(DiscoverTilesTest, OnlyTheTileOfThePlayersProgrammeTicks) {
    // The ring shows the second number as a share of a hundred: 10 gives 0.1 and 40 gives 0.4. The
    // first number varies through the test without affecting the ring.
    HistoryManager::updatePlayedDuration(60, 10, "p1");
    HistoryManager::updatePlayedDuration(60, 40, "p2");
    const auto& player = PlayerInterface::shared();
    player->setCurrentProgramId("p1");
    auto first = tile<DiscoverEpisodeCollectionViewCell>();
    auto second = tile<DiscoverEpisodeCollectionViewCell>();
    first->configure(episodeWithId(kShortTitle, "p1"));
    second->configure(episodeWithId(kShortTitle, "p2"));
    auto ring = [](const DiscoverEpisodeCollectionViewCell& t) { return t.episodeView()->playProgressView()->value(); };
    EXPECT_FLOAT_EQ(ring(*first), 0.1) << "the stored share at once";
    EXPECT_FLOAT_EQ(ring(*second), 0.4);

    HistoryManager::updatePlayedDuration(90, 20, "p1");
    HistoryManager::updatePlayedDuration(90, 50, "p2");
    // Both stored shares have changed by now, to 20 and 50. Only the tile that follows the player
    // reads its share again when a second passes.
    advance(1.0);
    EXPECT_FLOAT_EQ(ring(*first), 0.2) << "the player's programme moves every second";
    EXPECT_FLOAT_EQ(ring(*second), 0.4) << "another one stays";

    // The second becomes the player's: it moves from the signal on; the
    // first keeps its last value.
    player->setCurrentProgramId("p2");
    // The second tile was configured while p1 was current, so it has no subscription yet. This
    // signal makes it compare its id with the player's again.
    player->playPauseUpdated();
    HistoryManager::updatePlayedDuration(95, 60, "p2");
    advance(1.0);
    EXPECT_FLOAT_EQ(ring(*second), 0.6);
    EXPECT_TRUE(first->playProgressDisposable()) << "a former current keeps its subscription";

    // Reuse ends every subscription.
    second->prepareForReuse();
    EXPECT_FALSE(second->playProgressDisposable());
    HistoryManager::updatePlayedDuration(99, 70, "p2");
    advance(2.0);
    // Reuse stops the updates but does not reset the ring, which stays at 0.6 although 70 is
    // stored. The next configure sets it.
    EXPECT_FLOAT_EQ(ring(*second), 0.6);
    EXPECT_FALSE(second->episode());
    EXPECT_EQ(second->episodeView()->titleLabel()->text(), "");

    // A podcast episode without an id shows the empty id's share and never follows.
    player->setCurrentProgramId("");
    auto podcastEpisode = plugFrom(R"({"type": "podcastEpisode", "podcastEpisode": {"titles": {"title": "E"}}, "_links": {}})");
    second->configure(*podcastEpisode.podcastEpisode());
    // This test stores no share under the empty id, so the ring drops from the 0.6 left by the
    // former episode to 0.
    EXPECT_FLOAT_EQ(ring(*second), 0);
    player->playPauseUpdated();
    EXPECT_TRUE(second->playProgressDisposable()) << "the empty id equals the empty current id, as the rule says";
}

TEST_F(DiscoverTilesTest, TapsShowTheRippleAndCallTheirCallbacksWhenSet) {
    auto series = tile<DiscoverSeriesCollectionViewCell>();
    auto episode = tile<DiscoverEpisodeCollectionViewCell>();
    series->configure(*seriesPlug(kShortTitle).series());
    episode->configure(episodeWithId(kShortTitle, "p1"));
    // Unset, only the ripple shows.
    ASSERT_TRUE(ui::TouchDriver::tap(*series->seriesView()));
    // There is one shared ripple, and it moves to the view last tapped, so its superview tells
    // where the tap landed. The series tile shows it in its content view, the episode tile in
    // whichever of its two parts was touched.
    EXPECT_EQ(YoxRipple::shared()->superview(), series->contentView().get());
    ui::TouchDriver::tap(*episode->goToSeriesView());
    EXPECT_EQ(YoxRipple::shared()->superview(), episode->goToSeriesView().get());

    int opens = 0, plays = 0, episodeOpens = 0;
    series->setOnOpenSeries([&] { ++opens; });
    episode->setOnPlay([&] { ++plays; });
    episode->setOnOpenSeries([&] { ++episodeOpens; });
    // Each callback must end at exactly one call: the episode tile's two parts must not set off
    // each other's, and the earlier taps, made while nothing was set, must not be delivered later.
    ui::TouchDriver::tap(*series->seriesView());
    ui::TouchDriver::tap(*episode->episodeView());
    EXPECT_EQ(YoxRipple::shared()->superview(), episode->episodeView().get());
    ui::TouchDriver::tap(*episode->goToSeriesView());
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(episodeOpens, 1);
    series->prepareForReuse();
    episode->prepareForReuse();
    EXPECT_FALSE(series->onOpenSeries());
    EXPECT_FALSE(episode->onPlay());
    EXPECT_FALSE(episode->onOpenSeries());
}

TEST_F(DiscoverTilesTest, WhichRecognisersATapRecognisesWith) {
    auto scroll = ui::View::make<ui::ScrollView>(gfx::Rect(0, 0, 100, 100));
    auto plain = ui::View::make(gfx::Rect(0, 0, 100, 100));
    // Neither of these is added to a view. As tap is the same in every case, the answers can
    // differ only through the other recogniser.
    ui::TapGestureRecognizer tap, nowhere;
    auto onScroll = std::make_shared<ui::TapGestureRecognizer>();
    auto onPlain = std::make_shared<ui::TapGestureRecognizer>();
    scroll->addGestureRecognizer(onScroll);
    plain->addGestureRecognizer(onPlain);
    struct Case {
        const char* other;
        ui::GestureRecognizer* recognizer;
        bool seriesTile;
        bool episodeTile;
    };
    for (const Case& c : {Case{"a scroll view's", onScroll.get(), true, false}, Case{"a plain view's", onPlain.get(), false, true},
                          Case{"one without a view", &nowhere, true, true}}) {
        SCOPED_TRACE(c.other);
        // The two kinds of tile answer in opposite ways: a series tile lets its tap go along with
        // a scroll view's recogniser but not with a plain view's, an episode tile the reverse.
        // Both accept a recogniser that has no view, so a null view must be handled.
        EXPECT_EQ(DiscoverSeriesCollectionViewCell::gestureRecognizerShouldRecognizeSimultaneously(tap, *c.recognizer),
                  c.seriesTile);
        EXPECT_EQ(DiscoverEpisodeCollectionViewCell::gestureRecognizerShouldRecognizeSimultaneously(tap, *c.recognizer),
                  c.episodeTile);
    }
}

}  // namespace
}  // namespace radio
