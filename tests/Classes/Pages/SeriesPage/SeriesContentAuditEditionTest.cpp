/*
 * Puts a season's list and a podcast's list on a phone-sized window, brings each into a closed or
 * an open state, then saves a picture and runs the screen audit on it. The helpers seasonOnScreen
 * and podcastOnScreen place the content before they give it data, and they return once its rows
 * have settled. Each test then arranges its state and ends in audit. The phone parameter decides
 * the screen size, the scale and the font setting before any content is made.
 */
#include "Classes/Pages/SeriesPage/DownloadButtonAndProgressView.h"
#include "Classes/Pages/SeriesPage/ExpandCollapseArrow.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/SeasonPage.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonTableViewDataSource.h"
#include "core/MediaElementDO.h"
#include "core/ProgramDO.h"
#include "downloads/DownloadManager.h"
#include "playback/PlayerInterface.h"
#include "shell/AuditExceptions.h"
#include "shell/SettingsViewController.h"
#include "uikit/YoxLabel.h"

#include "SeriesContentFixture.h"

#include "base/FileSystem.h"
#include "ui/ScreenAudit.h"

#include <string>

namespace radio {
namespace {

// The series page's content areas as a person sees them, in each edition,
// at the three phone widths and with larger fonts: each state's picture is
// kept in the build folder's "audit" folder, and the screen audit of the
// content finds nothing. (The series page itself, with its headers, is not
// built yet; the content stands where it will put it.)
struct Phone {
    // Width and height are in points and scale is pixels per point, so 375 x 667 at 2 gives a
    // picture of 750 x 1334 pixels.
    double width, height, scale;
    bool largerFonts;
};
// GoogleTest finds this function by its name and prints the parameter with it in a failure,
// instead of the bytes of the struct.
void PrintTo(const Phone& phone, std::ostream* out) {
    *out << phone.width << " x " << phone.height << (phone.largerFonts ? ", larger fonts" : "");
}

// Test names must differ within the suite and may hold only letters, digits and underscores. The
// width of 320 occurs twice, so the suffix tells 320Points from 320PointsLargerFonts.
std::string phoneName(const ::testing::TestParamInfo<Phone>& info) {
    return std::to_string(int(info.param.width)) + "Points" + (info.param.largerFonts ? "LargerFonts" : "");
}

class SeriesContentAuditTest : public test::SeriesContentFixture, public ::testing::WithParamInterface<Phone> {
protected:
    void SetUp() override {
        SeriesContentFixture::SetUp();
        // The setting goes on before showPhone builds the screen, so that the views are made with
        // the larger fonts from the start.
        if (GetParam().largerFonts) SettingsViewController::setAccesibilityEnabled(true);
        showPhone({GetParam().width, GetParam().height}, GetParam().scale);
    }

    // The picture and the audit of the content, named after the state.
    void audit(const std::string& state, ui::ViewController& content) {
        // Settling lets animations run out and the layout then puts the views in their final
        // places. Both come before the picture, which would otherwise catch a state in between.
        settle();
        window->layoutIfNeeded();
        const std::string folder = std::string(RADIO_TEST_BUNDLE_DIR) + "/../audit";
        base::FileSystem::createDirectories(folder);
        // State, edition, width and font setting are all in the name, since runs that shared a
        // name would overwrite each other's picture.
        const std::string name = "series-" + state + "-" + RADIO_TEST_EDITION + "-" + std::to_string(int(GetParam().width)) +
                                 (GetParam().largerFonts ? "-larger-fonts" : "") + ".png";
        const auto png = window->renderImage(GetParam().scale)->pngData();
        EXPECT_TRUE(base::FileSystem::writeFileAtomically(folder + "/" + name, std::string(png.begin(), png.end())));
        // The picture shows the whole window, but the audit is confined to the content's view,
        // which leaves the mini-player out of its findings.
        const auto findings = ui::ScreenAudit::run(*window, *content.view(), AuditExceptions::all());
        EXPECT_EQ(ui::ScreenAudit::report(findings), "") << name;
    }

    // A season of downloadable episodes, its rows on screen; the first
    // episode is the player's.
    std::shared_ptr<SeriesSeasonContainerViewController> seasonOnScreen() {
        auto pager = ui::ViewController::make<SeriesSeasonContainerViewController>();
        place(*pager);
        pager->setSeriesDO(fetchSeries("bokhylla"));
        auto& list = *pager->seasonPages().front()->dataSource;
        // The first programme is read right after this, so the list has to be filled by then.
        // EXPECT is used because ASSERT works only in functions that return nothing.
        EXPECT_TRUE(runUntil([&] { return !list.programs().empty() && !list.isFetchingData(); }));
        PlayerInterface::shared()->setCurrentProgramId(list.programs().front()->programId());
        // The player's programme is set after the rows were first drawn, so they must be loaded
        // again to show it.
        pager->reloadData();
        settle();
        return pager;
    }
    std::shared_ptr<PodcastSeasonContainerViewController> podcastOnScreen() {
        auto list = ui::ViewController::make<PodcastSeasonContainerViewController>();
        place(*list);
        list->setupWithPodcast(fetchPodcast("lydlabben"));
        list->reloadData();
        settle();
        return list;
    }
};

TEST_P(SeriesContentAuditTest, ASeasonsClosedRows) {
    auto pager = seasonOnScreen();
    auto table = pager->currentTableView();
    ASSERT_TRUE(table);
    // The row helper gives null for a row out of view or of another cell type, hence this check
    // before the cell is used.
    ASSERT_TRUE(row(*table, 0));
    EXPECT_TRUE(row(*table, 0)->playPauseIndicator()) << "the player's episode";
    audit("season", *pager);
}

TEST_P(SeriesContentAuditTest, ASeasonsOpenRowOfADownloadedEpisode) {
    auto pager = seasonOnScreen();
    auto table = pager->currentTableView();
    ASSERT_TRUE(table);
    auto& list = *pager->seasonPages().front()->dataSource;
    // The second episode downloaded through the store.
    const auto id = *list.programs()[1]->programId();
    auto element = MediaElementDO::createFromDictionary(endpoint("/mediaelement/" + id).json);
    // The callbacks do nothing, as the wait below asks the manager for the status instead.
    DownloadManager::shared()->downloadWithSeries(pager->seriesDO(), element, nullptr, [](const auto&) {}, [] {});
    ASSERT_TRUE(runUntil(
        [&] { return DownloadManager::shared()->downloadStatusEnumWithProgramId(id) == DownloadStatus::Downloaded; }, 30));
    // The rows drawn earlier date from before the download, and this reload lets them take up the
    // new status.
    pager->reloadData();
    settle();
    auto cell = row(*table, 1);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tapView(*cell->expandCollapseArrow()));
    // Opening a row can put another cell in its place, so the cell is fetched again and the one
    // that was tapped is not trusted to show the result.
    cell = row(*table, 1);
    ASSERT_TRUE(cell && cell->expanded());
    EXPECT_TRUE(cell->availableOffline());
    EXPECT_EQ(cell->downloadButton()->currentState(), DownloadButtonState::downloadFinished);
    audit("season-open-downloaded", *pager);
}

TEST_P(SeriesContentAuditTest, APodcastsClosedRows) {
    auto list = podcastOnScreen();
    ASSERT_TRUE(row(*list->tableView(), 0));
    audit("podcast", *list);
}

TEST_P(SeriesContentAuditTest, APodcastsOpenRow) {
    auto list = podcastOnScreen();
    auto cell = row(*list->tableView(), 0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tapView(*cell->expandCollapseArrow()));
    // Fetched anew after the tap, for the same reason as in the season's open row.
    cell = row(*list->tableView(), 0);
    ASSERT_TRUE(cell && cell->expanded());
    EXPECT_FALSE(cell->downloadButton()->isHidden());
    audit("podcast-open", *list);
}

// Five phones and four tests make twenty runs. The larger fonts are tried at the narrowest and the
// widest phone, where the layout has the least and the most room.
INSTANTIATE_TEST_SUITE_P(Phones, SeriesContentAuditTest,
                         ::testing::Values(Phone{320, 568, 2, false}, Phone{375, 667, 2, false}, Phone{390, 844, 3, false},
                                           Phone{320, 568, 2, true}, Phone{390, 844, 3, true}),
                         phoneName);

}  // namespace
}  // namespace radio
