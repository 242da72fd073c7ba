/*
 * Checks how the root shell manages its navigation stack: when the bar is hidden, which buttons a
 * stack root gets, how presenting and dismissing work, and how search and channel requests find
 * their screen. Channel requests go through the front page to its channel list. They wait if the
 * list is not there yet, dismiss a presented player first, and create a front page if the stack
 * has none. A recording list stands in for the real one, so the tests can see which requests
 * arrive and in what order.
 */
#include "shell/RootFixture.h"

#include "Classes/Pages/SeriesPage/SeriesPageViewController.h"
#include "pages/live/ChannelListViewController.h"
#include "pages/live/RadioGuideTableViewController.h"
#include "pages/players/FullscreenPlayerChannelViewController.h"
#include "pages/programs/AllProgramsTableViewController.h"
#include "pages/programs/SearchViewController.h"
#include "shell/AboutViewController.h"
#include "shell/MenuButtonView.h"
#include "shell/SettingsViewController.h"
#include "uikit/SegmentedContainerView.h"

#include "ui/Accessibility.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationBar.h"

namespace radio {
namespace {

// A channel list that records the requests the root forwards to it.
class RecordingChannelList : public ChannelListViewController {
public:
    void presentDistrictChannelsOnComplete(std::function<void()> onComplete) override {
        // The completion runs at once, so a test can tell that the root passed it on without
        // advancing the clock.
        calls.push_back("district");
        if (onComplete) onComplete();
    }
    void openChannelWithId(const std::string& channelId, bool isDistrict) override {
        // Entries read like "open yox2", or "open yox1_ostlandet district" when the district flag
        // is set.
        calls.push_back("open " + channelId + (isDistrict ? " district" : ""));
    }
    void playLastPlayedDirectChannel() override { calls.push_back("last played"); }
    std::vector<std::string> calls;
};

class RootNavigationTest : public test::RootFixture {
protected:
    // Null while another screen is the stack root, so check it before use after a menu choice.
    static std::shared_ptr<FrontPageViewController> front() { return root().currentFrontPageViewController(); }
    std::shared_ptr<FullscreenPlayerChannelViewController> presentPlayer() {
        auto player = ui::ViewController::make<FullscreenPlayerChannelViewController>();
        root().presentViewController(player, false);
        advance(1);
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(root().isFullscreenPlayerOpen());
        return player;
    }
};

TEST_F(RootNavigationTest, PushedScreensShowNoNavigationBarAndStackRootsGetTheirBarButtons) {
    struct Case {
        std::shared_ptr<ui::ViewController> screen;
        bool barHidden;
    } pushes[] = {
        {ui::ViewController::make(), true},
        {ui::ViewController::make<SeriesPageViewController>(), true},
        {ui::ViewController::make<FrontPageViewController>(), false},  // a front page keeps the bar
    };
    for (auto& c : pushes) {
        nav().pushViewController(c.screen, false);
        advance(1);
        EXPECT_EQ(nav().isNavigationBarHidden(), c.barHidden) << c.screen->className();
        // The front page lies below the bar, the others under it.
        gfx::Size expected = nav().view()->frame().size;
        // A visible bar takes its space from the page: if it ends at y = 64 in a view 667 high,
        // 603 remain. With the bar hidden the page gets the full height.
        if (!c.barHidden) expected.height -= nav().navigationBar().frame().maxY();
        EXPECT_EQ(c.screen->view()->frame().size, expected) << c.screen->className();
        EXPECT_EQ(c.screen->navigationItem().leftBarButtonItem(), nullptr) << "not a stack root";
        nav().popViewControllerAnimated(false);
        advance(1);
        // Puts the bar back, so that the next case starts from a visible one and a hidden bar is
        // that case's own doing.
        nav().setNavigationBarHidden(false);
    }

    // The radio guide hides the bar with animation before it shows.
    nav().pushViewController(ui::ViewController::make<RadioGuideTableViewController>(), true);
    // Read before the clock moves: the bar already counts as hidden when the push begins.
    EXPECT_TRUE(nav().isNavigationBarHidden());
    advance(1);
    nav().popViewControllerAnimated(false);
    advance(1);

    // Roots other than the front page get the cast button alone, in a container of their size.
    struct Root {
        std::shared_ptr<ui::ViewController> screen;
        gfx::Size container;
    } roots[] = {
        {ui::ViewController::make<AllProgramsTableViewController>(), {40, 35}},
        {ui::ViewController::make<SettingsViewController>(), {40, 40}},
        {ui::ViewController::make<AboutViewController>(), {40, 40}},
        {ui::ViewController::make(), {80, 40}},
    };
    for (auto& r : roots) {
        nav().setViewControllers({r.screen}, false);
        advance(1);
        auto& item = r.screen->navigationItem();
        ASSERT_TRUE(item.leftBarButtonItem()) << r.screen->className();
        EXPECT_EQ(item.leftBarButtonItem()->customView()->subviews().front(), root().burgerButton());
        ASSERT_TRUE(item.rightBarButtonItem());
        const auto& container = item.rightBarButtonItem()->customView();
        EXPECT_EQ(container->frame().size, r.container) << r.screen->className();
        ASSERT_EQ(container->subviews().size(), 1u);
        EXPECT_EQ(container->subviews()[0]->accessibilityLabel(), std::optional<std::string>("chromecast"));
    }
}

TEST_F(RootNavigationTest, WithVoiceOverPoppingBackToTheFrontPageShowsTheBar) {
    ui::Accessibility::setVoiceOverRunning(true);
    nav().pushViewController(ui::ViewController::make(), false);
    advance(1);
    EXPECT_TRUE(nav().isNavigationBarHidden());
    nav().popViewControllerAnimated(false);
    // No advance() here: under VoiceOver the bar must be back as soon as the pop returns.
    EXPECT_FALSE(nav().isNavigationBarHidden());
}

TEST_F(RootNavigationTest, PresentingTakesTheRootsBoundsAndDismissingAPlayerRefreshesTheStackRoot) {
    auto page = ui::ViewController::make<test::RefreshCountingPage>();
    nav().setViewControllers({page}, false);
    advance(1);

    auto sheet = ui::ViewController::make();
    // An odd frame on purpose, so the match with the root's bounds proves that presenting replaced
    // it.
    sheet->view()->setFrame(gfx::Rect(10, 10, 100, 100));
    bool presented = false;
    root().presentViewController(sheet, true, [&] { presented = true; });
    EXPECT_EQ(sheet->view()->frame(), root().view()->bounds());
    advance(1);
    EXPECT_TRUE(presented);
    EXPECT_EQ(root().presentedViewController(), sheet);
    bool dismissed = false;
    root().dismissViewControllerAnimated(true, [&] { dismissed = true; });
    advance(1);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(page->refreshes, 0) << "only a full-screen player's dismissal refreshes";

    presentPlayer();
    root().dismissViewControllerAnimated(false);
    // The refresh happens inside the dismiss call, so the count is right before any time passes.
    EXPECT_EQ(page->refreshes, 1) << "before the dismissal";
    advance(1);
    EXPECT_EQ(root().presentedViewController(), nullptr);
    // Works on the current stack root, here a counting page and no front page, and raises the
    // count from 1 to 2.
    root().refreshFrontPages();
    EXPECT_EQ(page->refreshes, 2);
}

TEST_F(RootNavigationTest, SearchFromAFullScreenPlayerBecomesTheOnlyScreen) {
    auto previous = stackRoot();
    nav().pushViewController(ui::ViewController::make(), false);
    advance(1);
    ASSERT_TRUE(nav().isNavigationBarHidden()) << "a pushed screen shows none";
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    presentPlayer();
    ASSERT_TRUE(root().fullScreenCover());

    root().search();
    EXPECT_EQ(root().fullScreenCover(), nullptr);
    EXPECT_EQ(PlayerContainer::shared()->alpha(), 1.0);
    // The steps separate the stages: at 0.01 s the player is gone but the root and its pushed
    // screen remain, and at 0.06 s search has replaced both.
    advance(0.01);
    EXPECT_EQ(root().presentedViewController(), nullptr) << "dismissed without animation";
    EXPECT_EQ(nav().viewControllers().size(), 2u) << "search comes 0.05 s later";
    EXPECT_FALSE(nav().isNavigationBarHidden()) << "the bar is shown first";
    advance(0.05);
    ASSERT_TRUE(test::RootFixture::rootIs<SearchViewController>());
    EXPECT_TRUE(nav().isNavigationBarHidden()) << "and hidden by the search screen as it appears";
    auto search = std::static_pointer_cast<SearchViewController>(stackRoot());
    // Search remembers the former stack root, not the detail screen that lay on top of it.
    EXPECT_EQ(search->previousVC(), previous);
    ASSERT_TRUE(search->overlay());
    EXPECT_EQ(search->overlay()->frame().size, root().view()->bounds().size);
    EXPECT_TRUE(root().isShowingSearch());
}

TEST_F(RootNavigationTest, TheFrontPagesSearchButtonOpensSearchOverASnapshot) {
    auto previous = stackRoot();
    ASSERT_TRUE(test::tap("Søk"));
    advance(0.1);
    ASSERT_TRUE(test::RootFixture::rootIs<SearchViewController>());
    EXPECT_EQ(std::static_pointer_cast<SearchViewController>(stackRoot())->previousVC(), previous);
}

TEST_F(RootNavigationTest, ChannelRequestsWaitForTheChannelListAndDismissWhatIsPresentedFirst) {
    auto page = front();
    page->setChannelListViewController(nullptr);  // as before the front page has built its pages
    // Both requests are made with no list in place, so they must be kept and later delivered in
    // the order they were made.
    root().openChannelWithId("yox1_ostlandet", true);
    root().playLastPlayedDirectChannel();
    advance(1);
    auto list = ui::ViewController::make<RecordingChannelList>();
    page->setChannelListViewController(nullptr);  // no list yet: still waiting
    page->setChannelListViewController(list);
    EXPECT_EQ(list->calls, (std::vector<std::string>{"open yox1_ostlandet district", "last played"}));
    // The waiting requests were used up by the first list. This second one becomes the page's
    // current list, which is why later requests are looked for there.
    page->setChannelListViewController(ui::ViewController::make<RecordingChannelList>());
    EXPECT_EQ(list->calls.size(), 2u) << "only the first list is taken";

    // With the list there the request goes at once; a presented player goes first.
    auto player = presentPlayer();
    root().prepareForFullScreenWithChannelId(std::string("yox1"));
    auto current = std::static_pointer_cast<RecordingChannelList>(page->channelListViewController());
    current->calls.clear();
    root().openChannelWithId("yox2", false);
    // The request is held until the player has been dismissed, which takes the next step of the
    // clock.
    EXPECT_TRUE(current->calls.empty());
    advance(0.01);
    EXPECT_EQ(current->calls, (std::vector<std::string>{"open yox2"}));
    EXPECT_EQ(root().presentedViewController(), nullptr);
    EXPECT_EQ(root().fullScreenCover(), nullptr);

    bool completed = false;
    root().presentDistrictChannelsOnComplete([&] { completed = true; });
    // Nothing is presented now, so the request and its completion run within the call.
    EXPECT_TRUE(completed);
    EXPECT_EQ(current->calls.back(), "district");
}

TEST_F(RootNavigationTest, WithoutAFrontPageAChannelRequestMakesOneTheRootFirst) {
    root().settings(nullptr);
    advance(2);
    ASSERT_TRUE(test::RootFixture::rootIs<SettingsViewController>());
    ASSERT_EQ(front(), nullptr);
    // The new front page is in place when the call returns, without the delay of a menu choice,
    // and the highlight moves with it from settings to the front page item.
    root().playLastPlayedDirectChannel();
    ASSERT_TRUE(test::RootFixture::rootIs<FrontPageViewController>());
    EXPECT_EQ(front(), stackRoot());
    EXPECT_FALSE(root().fpButton()->backgound()->isHidden());
    EXPECT_TRUE(root().settingsButton()->backgound()->isHidden());
    // The new front page builds its list as it is shown, and the request
    // went to that one; a later list hears nothing.
    EXPECT_TRUE(front()->channelListViewController());
    auto list = ui::ViewController::make<RecordingChannelList>();
    front()->setChannelListViewController(list);
    EXPECT_TRUE(list->calls.empty());
}

TEST_F(RootNavigationTest, TheHeightOfNavigationAddsThePageSelectorEvenWithTheBarHidden) {
    const double selector = front()->segmented()->frame().height();
    EXPECT_GT(selector, 0);
    // The 64 points for the bar are counted whether it is shown or not, so a layout based on this
    // height does not jump when the bar hides.
    EXPECT_EQ(root().heightOfNavigation(), 64 + selector);
    nav().setNavigationBarHidden(true);
    EXPECT_EQ(root().heightOfNavigation(), 64 + selector);
}

}  // namespace
}  // namespace radio
