/*
 * Runs the all-programmes list and the category picker against the local content service and
 * compares the screens with what that service returns. Apart from the channels, whose number
 * depends on isYox(), expected counts and names are asked for with endpoint() at run time, so the
 * cases do not depend on particular content. SetUp puts the root view controller on the key
 * window, which both cases use: one presents the picker from it, the other opens the list through
 * its menu action.
 */
#include "pages/programs/AllProgramsTableViewController.h"
#include "pages/programs/CategoryRowView.h"
#include "pages/programs/SelectCategoryViewController.h"
#include "playback/CommonTracker.h"
#include "playback/PlayerContainer.h"
#include "shell/RadioNavigationController.h"
#include "shell/RootViewController.h"

#include "core/CategoryDO.h"
#include "core/IndexElementDO.h"
#include "core/IndexElementsModel.h"
#include "core/RuntimeSettings.h"

#include "ui/Button.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include "support/LocalContentService.h"

namespace radio {
namespace {

// The list and the picker on the edition's content service.
class AllProgramsOnTheContentServiceEditionTest : public test::LocalContentServiceTest {
protected:
    void SetUp() override {
        LocalContentServiceTest::SetUp();
        test::registerBundleFonts();
        CommonTracker::shared()->setupAnalytics();
        PlayerContainer::shared();
        window = ui::Window::makeWithScreenBounds();
        window->setRootViewController(RootViewController::shared());
        window->makeKeyAndVisible();
        advance(1);
    }
    void TearDown() override {
        // The window goes first, so that it no longer holds the screens when the base class takes
        // its part down.
        window.reset();
        LocalContentServiceTest::TearDown();
    }
    std::shared_ptr<ui::Window> window;
};

// The first edition picks among six of its channels, which the service
// knows; the second edition has no channel rows.
TEST_F(AllProgramsOnTheContentServiceEditionTest, TheChannelRowsAreTheEditionsOwnChannels) {
    auto picker = SelectCategoryViewController::initWithBackground(nullptr, {}, {}, SelectCategoryViewController::allItemsCategory());
    // The channel rows are there as soon as the picker is made, before it is presented.
    const auto channels = picker->channelCategories();
    ASSERT_EQ(channels.size(), RuntimeSettings::isYox() ? 6u : 0u);
    for (const auto& channel : channels) {
        const std::string id = channel->categoryId().value_or("");
        EXPECT_EQ(channel->isChannelCategory(), std::optional<bool>(true)) << id;
        // An id the service does not know, or one with an empty index, would give a row that leads
        // nowhere. Without channels the loop has nothing to check.
        const auto answer = endpoint("/medium/radio/channels/" + id + "/indexelements", "onlyOnDemandRights=true");
        EXPECT_EQ(answer.status, 200) << id;
        EXPECT_FALSE(IndexElementDO::createArrayFrom(answer.json).empty()) << id;
    }

    RootViewController::shared()->presentViewController(picker, false);
    ASSERT_TRUE(runUntil([&] { return !picker->categoryViews().empty(); }));
    const auto served = CategoryDO::createArrayFrom(endpoint("/medium/radio/categories").json);
    ASSERT_FALSE(served.empty());
    // One row for everything, then the served categories, then the channels: with 10 served and 6
    // channels that makes 17.
    EXPECT_EQ(picker->categoryViews().size(), 1 + served.size() + channels.size());
    // Channels come last, so the last row is a channel where there are any and otherwise the last
    // served category.
    EXPECT_EQ(picker->categoryViews().back()->btn()->accessibilityLabel(),
              RuntimeSettings::isYox() ? std::optional<std::string>("Yox Barn") : served.back()->displayValue());
}

// From the menu, the list shows the service's index letter by letter,
// series and single programmes among them.
TEST_F(AllProgramsOnTheContentServiceEditionTest, TheListShowsTheServicesIndexFromTheMenu) {
    RootViewController::shared()->allPrograms(nullptr);
    advance(1);
    auto& nav = *RootViewController::shared()->navigationController();
    auto list = std::dynamic_pointer_cast<AllProgramsTableViewController>(nav.viewControllers().front());
    ASSERT_TRUE(list);
    ASSERT_TRUE(runUntil([&] { return list->model() != nullptr; }));
    advance(1);
    const auto& letters = list->model()->availableLetters();
    // The bound is loose because the content is the service's own; it only rules out a nearly
    // empty index.
    ASSERT_GT(letters.size(), 10u);
    EXPECT_EQ(list->tableView()->sectionIndexTitles(), letters);
    bool series = false, programme = false;
    // One entry of each kind anywhere in the list is enough, so a flag once set stays set.
    for (const auto& entry : list->allResults()) {
        series = series || entry->isSeries();
        programme = programme || entry->isProgram();
    }
    EXPECT_TRUE(series);
    EXPECT_TRUE(programme);
    EXPECT_FALSE(list->tableView()->visibleCells().empty());
}

}  // namespace
}  // namespace radio
