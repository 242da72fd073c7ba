/*
 * Selects the first row of an episode list and checks what the player container is then asked to
 * play. One test body runs for each pairing of list and road: SetUp() builds the season or the
 * podcast list from the service's records and keeps the episode's id, a helper downloads, casts or
 * starts playback beforehand where the road needs it, and select() stands for the tap. The outcome
 * is read from the request the container holds and from whether the full-screen cover changed.
 */
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"
#include "Classes/Pages/SeriesPage/SeriesPageContentViewProtocol.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonTableViewDataSource.h"
#include "Classes/Pages/SeriesPage/SeriesTableViewCell.h"
#include "core/PodcastDO.h"
#include "core/ProgramDO.h"
#include "core/SeriesDO.h"
#include "downloads/DownloadManager.h"
#include "downloads/OfflineMediaObject.h"
#include "playback/PodcastPlaybackObject.h"
#include "services/HistoryManager.h"

#include "playback/PlaybackFixture.h"

#include "base/JsonDecoder.h"
#include "ui/TableView.h"

#include <string>

namespace radio {
namespace {

// What a tap on an episode row plays, by the episode's road, for both
// episode lists, on the content service's own episodes: the player's own
// episode pauses and resumes; a downloaded one plays its file under the
// full-screen cover 0.7 s later, also while casting; while casting a
// streamed one plays at once from its stored position; otherwise the cover
// comes first and the episode plays 0.7 s later from the position stored
// then.
enum class Road { plain, casting, downloaded, downloadedWhileCasting, current };
struct Case {
    const char* name;
    bool podcast;
    Road road;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Gives each test its suffix, so the names must be unique and hold only letters, digits and
// underscores.
std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

class EpisodePlayRoadsTest : public test::PlaybackFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        // As the start-up leaves the container: the next item plays.
        container->updatePlayProgress();
        container->setStartPlaying(true);
        table = ui::View::make<ui::TableView>(gfx::Rect(0, 0, 375, 600));
        table->registerClass<SeriesTableViewCell>(kSeriesCellReuseIdentifier);
        table->registerClass<SeriesTableViewCell>(PodcastSeasonContainerDataSource::kPodcastCellReuseIdentifier);
        // One of the two lists is made and the other stays null; the helpers below tell the cases
        // apart by what is set. id belongs to row 0, the row that select() picks.
        if (GetParam().podcast) {
            auto decoded = base::JsonDecoder::decode<PodcastDO>(endpoint("/radio/catalog/podcast/lydlabben").json);
            ASSERT_TRUE(decoded.ok());
            podcast = decoded.value();
            podcastList = PodcastSeasonContainerDataSource::init(*podcast);
            ASSERT_FALSE(podcastList->currentData().empty());
            id = podcastList->currentData().front().elementId();
        } else {
            series = SeriesDO::createFromDictionary(endpoint("/series/bokhylla").json);
            seasonList = SeriesSeasonTableViewDataSource::initWithSeasonDO(series->seasonsWithPlayableContent().front(), series);
            seasonList->fetchData();
            // The programmes arrive after fetchData() has returned, so front() may be read only
            // once the list has something in it.
            ASSERT_TRUE(runUntil([&] { return !seasonList->programs().empty(); }));
            id = *seasonList->programs().front()->programId();
        }
    }
    void TearDown() override {
        podcastList.reset();
        seasonList.reset();
        table.reset();
        PlaybackFixture::TearDown();
    }

    void select() {
        const auto row = ui::IndexPath::forRow(0, 0);
        if (podcastList)
            podcastList->didSelectRowAtIndexPath(*table, row);
        else
            seasonList->didSelectRowAtIndexPath(*table, row);
    }
    // The callbacks passed are empty; the end of the transfer is seen by polling the status under
    // id, so id must be the one the store lists the episode by.
    void download() {
        auto& store = DownloadManager::shared();
        if (podcast) {
            store->downloadWithPodcast(*podcast, podcastList->currentData().front(), nullptr, [](const auto&) {}, [] {});
        } else {
            auto element = MediaElementDO::createFromDictionary(endpoint("/mediaelement/" + id).json);
            store->downloadWithSeries(series, element, nullptr, [](const auto&) {}, [] {});
        }
        // Listed, and its transfer over.
        ASSERT_TRUE(runUntil([&] { return store->downloadStatusEnumWithProgramId(id) == DownloadStatus::Downloaded; }, 30));
    }
    // Each wait settles one stage: for a programme the answer for its id, then for both kinds the
    // item with its address, then 1.1 s for playback to begin. The tap that follows must find the
    // episode playing, or there is nothing to pause.
    void playItFirst() {
        if (podcast) {
            const auto& e = podcastList->currentData().front();
            container->playPodcast(PodcastPlaybackObject::initWithPodcastId(
                id, *e.downloadables()->front().audio()->urlString(), *e.titles().title(), e.imageUrlString()));
            ASSERT_TRUE(waitForItem(*e.downloadables()->front().audio()->urlString()));
        } else {
            container->playProgramById(id, 0, false);
            ASSERT_TRUE(waitForAnswer(id));
            ASSERT_TRUE(facade->currentMediaElementDO());
            ASSERT_TRUE(waitForItem(*facade->currentMediaElementDO()->mediaUrl()));
        }
        advance(1.1);
        ASSERT_TRUE(localPlays());
    }
    // The request the container holds for the episode, by the road it came.
    bool playsByIdFrom(float offset) const {
        // The podcast and offline requests must be absent too, as either would mean that another
        // road was taken. The offset is compared exactly, which whole numbers such as 100 and 150
        // allow in a float.
        return container->currentProgramId() == std::optional<std::string>(id) && !container->podcast() &&
               !container->offlineMediaObject() && container->playerStartOffset() == offset;
    }
    bool playsItsFile() const {
        const auto& item = container->offlineMediaObject();
        return item && item->id() == std::optional<std::string>(id);
    }
    bool playsAsPodcast() const {
        const auto& request = container->podcast();
        return request && request->podcastEpisodeId() == id;
    }
    static std::shared_ptr<ui::View> cover() { return RootViewController::shared()->fullScreenCover(); }

    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<SeriesDO> series;
    std::optional<PodcastDO> podcast;
    std::shared_ptr<SeriesSeasonTableViewDataSource> seasonList;
    std::shared_ptr<PodcastSeasonContainerDataSource> podcastList;
    std::string id;
};

TEST_P(EpisodePlayRoadsTest, ASelectedRowPlaysItsEpisodeByItsRoad) {
    const Road road = GetParam().road;
    if (road == Road::downloaded || road == Road::downloadedWhileCasting) download();
    if (road == Road::casting || road == Road::downloadedWhileCasting) connectCast();
    if (road == Road::current) playItFirst();
    // Stored after the preparation, so that playback started there cannot replace it before the
    // tap; 100 is the offset the casting road must then show.
    HistoryManager::updatePlayedDuration(100, 10, id);
    const auto coverBefore = cover();

    select();
    switch (road) {
    case Road::current:
        EXPECT_FALSE(localPlays()) << "paused";
        select();
        advance(1.1);
        EXPECT_TRUE(localPlays()) << "and resumed";
        EXPECT_EQ(cover(), coverBefore) << "no cover either time";
        break;
    case Road::casting:
        // At once, by id (a podcast episode's id too), from the stored position.
        EXPECT_EQ(cover(), coverBefore) << "no cover";
        // No time is advanced first, so a start put off by the delay would fail here.
        EXPECT_TRUE(playsByIdFrom(100));
        break;
    case Road::downloaded:
    case Road::downloadedWhileCasting:
        EXPECT_NE(cover(), coverBefore);
        // The two steps bracket the delay of 0.7 s: no file yet at 0.69 s, the file at 0.71 s.
        advance(0.69);
        EXPECT_FALSE(playsItsFile());
        advance(0.02);
        EXPECT_TRUE(playsItsFile());
        break;
    case Road::plain:
        EXPECT_NE(cover(), coverBefore);
        advance(0.3);
        // Changed 0.3 s into the delay to tell when the position is read: 100 would mean at the
        // tap, 150 means at the end. 0.3 + 0.39 is 0.69 s, still short of 0.7, and the last 0.02
        // takes it to 0.71.
        HistoryManager::updatePlayedDuration(150, 15, id);
        advance(0.39);
        EXPECT_NE(container->currentProgramId(), std::optional<std::string>(id));
        advance(0.02);
        // A podcast request carries its own link, title and image, so these are compared with the
        // episode's; the start position is compared for the season list alone.
        if (GetParam().podcast) {
            ASSERT_TRUE(playsAsPodcast());
            const auto& e = podcastList->currentData().front();
            EXPECT_EQ(container->podcast()->mediaLink(), *e.downloadables()->front().audio()->urlString());
            EXPECT_EQ(container->podcast()->title(), *e.titles().title());
            EXPECT_EQ(container->podcast()->imageURLString(), e.imageUrlString());
        } else {
            EXPECT_TRUE(playsByIdFrom(150)) << "the position stored when the delay ended";
        }
        break;
    }
}

// Two lists by five roads. A new Road needs a case for each list here and a branch in the switch,
// which has no default: without a branch the test would check nothing after the tap.
INSTANTIATE_TEST_SUITE_P(Roads, EpisodePlayRoadsTest,
                         ::testing::Values(Case{"SeasonPlain", false, Road::plain}, Case{"SeasonCasting", false, Road::casting},
                                           Case{"SeasonDownloaded", false, Road::downloaded},
                                           Case{"SeasonDownloadedWhileCasting", false, Road::downloadedWhileCasting},
                                           Case{"SeasonCurrent", false, Road::current},
                                           Case{"PodcastPlain", true, Road::plain}, Case{"PodcastCasting", true, Road::casting},
                                           Case{"PodcastDownloaded", true, Road::downloaded},
                                           Case{"PodcastDownloadedWhileCasting", true, Road::downloadedWhileCasting},
                                           Case{"PodcastCurrent", true, Road::current}),
                         caseName);

}  // namespace
}  // namespace radio
