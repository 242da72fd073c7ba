/*
 * Drives the podcast episode list's container on a real window, with later pages served by a test
 * server. The fixture's makeContainer wires the height callback to the shared heights vector, so a
 * test clears that vector just before the step whose reports it wants to count. The usual order is
 * make, set up with a podcast, reload, then lay out, and the layout is what puts rows on screen
 * and starts the fetch of a further page. Held answers keep such a fetch open until the test
 * releases them.
 */
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerViewController.h"

#include "Classes/Pages/SeriesPage/ExpandCollapseArrow.h"
#include "Classes/Pages/SeriesPage/LoadMoreTableViewCell.h"
#include "Classes/Pages/SeriesPage/PodcastSeasonContainerDataSource.h"

#include "PodcastListFixture.h"

#include "gfx/Image.h"

#include <vector>

namespace radio {
namespace {

using Container = PodcastSeasonContainerViewController;

class PodcastSeasonContainerViewControllerTest : public test::PodcastListFixture {
protected:
    std::shared_ptr<Container> makeContainer() {
        auto container = ui::ViewController::make<Container>();
        container->view()->setFrame(gfx::Rect(0, 0, 375, 600));
        window->addSubview(container->view());
        // The callback holds a plain pointer to the fixture, so the container must not report once
        // the fixture is gone. Each container here is a local of its test.
        container->setOnContentHeightDidChange([this](double h) { heights.push_back(h); });
        return container;
    }
    // The optional link leads to the page that follows these three. The table counts a load-more
    // row beside the episodes even without a link, so three episodes make four rows.
    PodcastDO threeEpisodes(std::optional<std::string> previous = std::nullopt) {
        return podcastOf(page({episode("e1", "En"), episode("e2", "To"), episode("e3", "Tre")}, previous));
    }
    std::vector<double> heights;
};

TEST_F(PodcastSeasonContainerViewControllerTest, BeforeItsSetUpTheContainerHasNoHeightAndKeepsAnEarlyImageForItsList) {
    auto container = makeContainer();
    const auto& table = *container->tableView();
    EXPECT_EQ(container->currentTableView(), container->tableView());
    EXPECT_EQ(table.superview(), container->view().get());
    EXPECT_EQ(table.frame(), container->view()->bounds());
    EXPECT_FALSE(table.isScrollEnabled());
    EXPECT_EQ(table.separatorStyle(), ui::TableViewSeparatorStyle::None);
    EXPECT_EQ(container->contentView(), container->view());
    EXPECT_EQ(container->currentContentHeight(), 0);
    container->reloadData();
    // A reload reports a height even when there is no list yet, and that height is 0.
    EXPECT_EQ(heights, std::vector<double>{0});

    // The podcast's picture comes before the list is made: the list gets it.
    auto image = gfx::Image::filled(4, 4, gfx::Pixel{1, 2, 3, 255});
    container->setMainPodcastImage(image);
    container->setupWithPodcast(threeEpisodes());
    ASSERT_TRUE(container->dataSource());
    EXPECT_EQ(container->dataSource()->mainPodcastImage(), image);
    container->setMainPodcastImage(nullptr);
    EXPECT_FALSE(container->dataSource()->mainPodcastImage()) << "none is handed on too";
}

TEST_F(PodcastSeasonContainerViewControllerTest, EveryChangeOfTheRowsReloadsTheTableAndReportsItsHeightOnce) {
    // The last argument holds the answer back, which leaves the list in its fetching state until
    // releaseHeldAnswers.
    servePage("/pod/page/2", page({episode("e4", "Fire"), episode("e5", "Fem")}, std::nullopt), true);
    auto container = makeContainer();
    container->setupWithPodcast(threeEpisodes(link("/pod/page/2")));
    container->reloadData();
    // Without this layout no cell is asked for, the load-more row never comes into view and no
    // fetch starts.
    container->view()->layoutIfNeeded();
    const auto& list = *container->dataSource();
    const double three = list.currentContentHeight();
    EXPECT_EQ(container->currentContentHeight(), three);
    EXPECT_EQ(container->tableView()->numberOfRowsInSection(0), 4);
    ASSERT_TRUE(list.isFetchingData()) << "the load-more row is in view";

    // The reload above has already reported a height. Clearing here makes the count below stand
    // for the arriving page alone.
    heights.clear();
    server.releaseHeldAnswers();
    ASSERT_TRUE(runUntil([&] { return list.currentData().size() == 5; }));
    EXPECT_EQ(heights.size(), 1u);
    EXPECT_GT(heights.back(), three);
    EXPECT_EQ(heights.back(), list.currentContentHeight());
    // Three episodes and the two new ones, plus the load-more row.
    EXPECT_EQ(container->tableView()->numberOfRowsInSection(0), 6);

    // A row opens: the table takes the heights and the page hears them.
    heights.clear();
    ASSERT_TRUE(tapView(*row(*container->tableView(), 1)->expandCollapseArrow()));
    ASSERT_EQ(heights.size(), 1u);
    EXPECT_EQ(heights.back(), list.currentContentHeight());
    // The expanded height is an optional that is read unchecked, which is valid only while a row
    // is open.
    EXPECT_EQ(container->tableView()->rectForRowAtIndexPath(ui::IndexPath::forRow(1, 0)).height(),
              *list.currentExpandedCellHeight());
    EXPECT_EQ(container->tableView()->contentSize().height, list.currentContentHeight());
}

TEST_F(PodcastSeasonContainerViewControllerTest, TheOffsetMovesTheTablesContentAndTheIndexChangesNothing) {
    auto container = makeContainer();
    container->setupWithPodcast(threeEpisodes());
    container->reloadData();
    // A finger cannot scroll this table, as its scrolling is off, so the position has to be handed
    // in from outside.
    container->setCurrentContentOffsetY(120);
    EXPECT_EQ(container->currentContentOffsetY(), 120);
    EXPECT_EQ(container->tableView()->contentOffset(), (gfx::Point{0, 120}));
    container->view()->layoutIfNeeded();
    EXPECT_EQ(container->tableView()->indexPathForRowAtPoint({10, 120}), ui::IndexPath::forRow(1, 0))
        << "the point at 120 at the table's top";
    heights.clear();
    container->updateCurrentIndex(3);
    EXPECT_EQ(container->tableView()->contentOffset(), (gfx::Point{0, 120}));
    EXPECT_TRUE(heights.empty());
}

TEST_F(PodcastSeasonContainerViewControllerTest, ASecondSetUpLetsTheFormerListGo) {
    servePage("/pod/page/2", page({episode("e4", "Fire")}, std::nullopt), true);
    auto container = makeContainer();
    container->setupWithPodcast(threeEpisodes(link("/pod/page/2")));
    container->reloadData();
    container->view()->layoutIfNeeded();
    // The weak pointer shows at the end whether anything still owns the former list. The strong
    // one keeps the list alive after its replacement, so that its late page really arrives and
    // could disturb the table.
    std::weak_ptr<PodcastSeasonContainerDataSource> former = container->dataSource();
    auto keep = container->dataSource();
    ASSERT_TRUE(keep->isFetchingData());
    // Copied before the second set-up, which puts a new subscription in its place. The copy still
    // tells whether the first was disposed of.
    auto firstSubscription = *container->updatedDataDisposable();

    container->setupWithPodcast(podcastOf(page({episode("x1", "Annen")}, std::nullopt)));
    EXPECT_TRUE(firstSubscription.isDisposed());
    EXPECT_NE(container->dataSource(), keep);
    container->reloadData();
    heights.clear();
    server.releaseHeldAnswers();
    ASSERT_TRUE(runUntil([&] { return keep->currentData().size() == 4; }));
    // The former list has its fourth episode by now. The extra second gives a late reload time to
    // show itself before the vector is found empty.
    advance(1);
    EXPECT_TRUE(heights.empty()) << "the former list's page reloads nothing";
    EXPECT_EQ(container->tableView()->numberOfRowsInSection(0), 2) << "the new list's episode and load-more row";
    keep.reset();
    EXPECT_TRUE(former.expired());
}

}  // namespace
}  // namespace radio
