/*
 * Loads real catalogue answers into the season pager and the podcast container and checks which
 * pages, episodes and heights come out. The content is placed on the phone before it gets its
 * data. Lists fill in the background, so the tests wait until a list has its entries and is no
 * longer fetching before they look inside it.
 */
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/SeasonPage.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonContainerViewController.h"
#include "Classes/Pages/SeriesPage/SeriesSeasonTableViewDataSource.h"
#include "core/ProgramDO.h"
#include "core/SeasonDO.h"
#include "core/UsageRightsDO.h"

#include "SeriesContentFixture.h"

#include <string>
#include <vector>

namespace radio {
namespace {

// The series page's content on the content service's catalogue: series
// with monthly and with numbered seasons, and podcasts paged by ten.
class SeriesContentOnTheContentServiceTest : public test::SeriesContentFixture {
protected:
    // Every test here uses the default phone of 375 x 667 points at scale 2.
    void SetUp() override {
        SeriesContentFixture::SetUp();
        showPhone();
    }
    // A season without a name becomes a dash rather than being left out, so the names keep the
    // same positions as the pages.
    static std::vector<std::string> seasonNames(const SeriesSeasonContainerViewController& pager) {
        std::vector<std::string> out;
        for (const auto& page : pager.seasonPages()) out.push_back(page->dataSource->seasonDO()->name().value_or("-"));
        return out;
    }
};

TEST_F(SeriesContentOnTheContentServiceTest, ASeriesOfMonthlySeasonsHasAPageForEachMonthWithEpisodesToHear) {
    auto pager = ui::ViewController::make<SeriesSeasonContainerViewController>();
    place(*pager);
    auto series = fetchSeries("bokhylla");
    ASSERT_TRUE(series);
    // Taken from the series itself, to compare the full number of seasons with the number of pages
    // the pager makes.
    const auto all = series->seasons();
    pager->setSeriesDO(series);
    const auto names = seasonNames(*pager);
    ASSERT_GE(names.size(), 12u);
    EXPECT_LT(names.size(), all.size()) << "the months that have run out of rights have no page";
    EXPECT_EQ(names.front(), "202612") << "newest first";
    EXPECT_EQ(names[1], "202611");
    // Year and month make six characters, as in 202612.
    for (const auto& name : names) EXPECT_EQ(name.size(), 6u) << name;

    // The second page is next to the one on screen, and its list loads without anybody paging to
    // it. The third page, checked at the end, has no table yet.
    auto& list = *pager->seasonPages()[1]->dataSource;
    ASSERT_TRUE(runUntil([&] { return !list.programs().empty() && !list.isFetchingData(); }));
    EXPECT_EQ(list.programs().size(), 30u) << "every day of November";
    for (const auto& p : list.programs()) {
        EXPECT_EQ(p->seasonId(), pager->seasonPages()[1]->dataSource->seasonDO()->seasonId());
        // Rights that are not stated count as none, so such an episode would fail here.
        EXPECT_TRUE(p->usageRights()->hasRightsNow().value_or(false));
    }
    EXPECT_FALSE(pager->seasonPages()[2]->tableView) << "not near the page on screen";
}

TEST_F(SeriesContentOnTheContentServiceTest, ASeriesOfNumberedSeasonsHasAPageForEachYear) {
    auto pager = ui::ViewController::make<SeriesSeasonContainerViewController>();
    place(*pager);
    pager->setSeriesDO(fetchSeries("eventyrstund"));
    EXPECT_EQ(seasonNames(*pager), (std::vector<std::string>{"12", "11"}));
    auto& list = *pager->seasonPages()[0]->dataSource;
    ASSERT_TRUE(runUntil([&] { return !list.programs().empty() && !list.isFetchingData(); }));
    // A search from the end that may start only at position 0 is a test for a prefix. A missing
    // text becomes an empty one, which does not match.
    EXPECT_EQ(list.programs().front()->episodeNumberOrDate().value_or("").rfind("Episode ", 0), 0u);
    EXPECT_GT(pager->currentContentHeight(), 100 * 64) << "a year of daily episodes";
}

TEST_F(SeriesContentOnTheContentServiceTest, APodcastPagesByTenToItsLastEpisode) {
    auto container = ui::ViewController::make<PodcastSeasonContainerViewController>();
    place(*container);
    container->setupWithPodcast(fetchPodcast("historier-fra-for"));
    container->reloadData();
    const auto& list = *container->dataSource();
    EXPECT_EQ(list.currentData().size(), 10u) << "the first page came with the podcast";
    // Each page appended reloads the table, whose load-more row, in view
    // on the short table, asks for the next.
    const std::vector<std::size_t> pages = {20, 25};
    // The podcast has 25 episodes and comes with ten, so one full page brings 20 and the last
    // brings the remaining five.
    for (std::size_t expected : pages) {
        // Puts the last 100 points of the content at the table's top, so that the load-more row is
        // in view after the layout that follows. The content grows with each page, so the offset
        // is worked out anew every time.
        container->setCurrentContentOffsetY(container->tableView()->contentSize().height - 100);
        container->view()->layoutIfNeeded();
        ASSERT_TRUE(runUntil([&] { return list.currentData().size() == expected && !list.isFetchingData(); })) << expected;
    }
    EXPECT_EQ(list.currentMoreDataLink(), std::nullopt) << "the end";
    // The newest episode comes first, so the list runs from 25 down to 1 and the later pages are
    // added at its end.
    EXPECT_EQ(list.currentData().back().titles().subtitle(), std::optional<std::string>("Episode 1"));
    EXPECT_EQ(list.currentData().front().titles().subtitle(), std::optional<std::string>("Episode 25"));
    // The height the container gives to the page must agree with what its table really takes up,
    // also after pages were added.
    EXPECT_DOUBLE_EQ(container->currentContentHeight(), container->tableView()->contentSize().height);
}

}  // namespace
}  // namespace radio
